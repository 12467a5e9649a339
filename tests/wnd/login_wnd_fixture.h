#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/appconfig.h"
#include "helper/cdovatrekstring.h"
#include "push/cmessagepush_registry.h"
#include "api/cquorvinhttpclient.h"
#include "print/engine/printengine_host.h"
#include "base/params.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uilib.h"
#include "support/ui/uitestseam.h"
#include "support/log_capture.h"
#include "vendorsim/vendor_sim.h"
#include "ui/async/windowrequests.h"
#include "ui/windows/cloginwnd.h"
#include "ui/async/windowrequests.h"

inline constexpr const char kShop[] = "shop01";
// Distinctive enough that finding it in a file means it was written readably.
inline constexpr const char kShopPassword[] = "Qv-Till-Secret-7319";
inline constexpr const wchar_t kLoginTitle[] = L"Quorvin收银软件登录";
inline constexpr const wchar_t kMainTitle[] = L"Quorvin收银软件";

// Titles of the windows that appeared on screen, in order.
class ShownWindows : public QObject {
public:
    ShownWindows() { QApplication::instance()->installEventFilter(this); }
    bool Saw(const std::wstring& title) const {
        for (const std::wstring& shown : m_titles) {
            if (shown == title) return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow()) m_titles.push_back(widget->windowTitle().toStdWString());
        }
        return false;
    }

private:
    std::vector<std::wstring> m_titles;
};

// A first start of the program: empty base directory (logs, database, key),
// settings loaded with their defaults, and a vendor simulator on loopback
// that the API client and the main window's push connection talk to. The
// shop's password is one no other text contains; after every test no file
// the program wrote may hold it readably.
class LoginWndFixture : public ::testing::Test {
protected:
    LoginWndFixture() {
        setenv("no_proxy", "127.0.0.1", 1);
        setenv("QV_NEW_BASE_URL", sim.base_url().c_str(), 1);
        setenv("QV_OLD_BASE_URL", sim.base_url().c_str(), 1);
        setenv("QV_CA_BUNDLE", sim.ca_file().c_str(), 1);
        setenv("QV_PUSH_HOST", "127.0.0.1", 1);
        setenv("QV_PUSH_PORT", std::to_string(sim.push_port()).c_str(), 1);
        LoadAppConfig();
        sim.accounts().Add(kShop, kShopPassword);
        LoadParams();
        // A quit an earlier test of the process posted and never ran would
        // end this one's loops at once.
        uiapp::ConsumeQuit();
        // Nor is what an earlier test's client took in this one's: each test
        // is a start of its own, with the engine a start makes.
        engine = std::make_unique<PrintEngineHost>();
        UiTest::SetSettle([] { return windowrequests::Idle(); });
    }
    ~LoginWndFixture() override {
        UiTest::SetSettle(nullptr);
        for (const char* name : {"QV_NEW_BASE_URL", "QV_OLD_BASE_URL", "QV_CA_BUNDLE", "QV_PUSH_HOST", "QV_PUSH_PORT"}) {
            unsetenv(name);
        }
        LoadAppConfig();
    }

    void SetUp() override {
        ASSERT_TRUE(CPaintManagerUI::IsAvailable());
        CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(QV_SOURCE_DIR "/skin"));
    }

    void TearDown() override {
        CPaintManagerUI::Term();
        // A login window closed unsigned-in posts the program's quit; the
        // next test's question or dialog would take it and end at once.
        uiapp::ConsumeQuit();
        // The main window's dispatcher and requests must be gone before
        // logging and the sim are.
        EXPECT_TRUE(StopAllMessagePush(std::chrono::seconds(5)));
        EXPECT_TRUE(engine->Quit(std::chrono::seconds(5)));
        engine.reset();
        EXPECT_TRUE(windowrequests::WaitAll(std::chrono::seconds(20)));
        for (const auto& entry : std::filesystem::recursive_directory_iterator(log.base().path())) {
            if (!entry.is_regular_file()) continue;
            EXPECT_EQ(ReadFileText(entry.path().string()).find(kShopPassword), std::string::npos)
                << entry.path() << " holds the password readably";
        }
    }

    // The engine of a later start, for a test that changed the data folder
    // under the one made first: `change` runs while no engine holds it.
    template <typename Change>
    void RestartEngine(Change change) {
        engine.reset();
        change();
        engine = std::make_unique<PrintEngineHost>();
    }

    // The login window as the entry routine makes it; null when none was made.
    HWND CreateLogin() {
        auto* login = new CLoginWnd();
        HWND hWnd = login->Create(nullptr, kLoginTitle, UI_WNDSTYLE_DIALOG, 0, 0, 0, 0, 0);
        if (!hWnd) delete login;
        return hWnd;
    }

    // The remembered state of an earlier sign-in, as the next start loads it.
    static void Remember(const std::string& username, const std::string& password, bool autoLogin) {
        SetUser(username, password, true);
        SetParam("setting_is_auto_login", autoLogin ? "1" : "0", false);
        SetParam("last_login_username", username, true);
    }

    static CPaintManagerUI& Pm(HWND hWnd) { return *UiTest::ManagerOf(hWnd); }
    static CControlUI* Find(HWND hWnd, const wchar_t* name) { return Pm(hWnd).FindControl(name); }
    static std::wstring Text(HWND hWnd, const wchar_t* name) { return Find(hWnd, name)->GetText(); }
    static void SetText(HWND hWnd, const wchar_t* name, const std::wstring& text) { Find(hWnd, name)->SetText(text); }
    static bool Ticked(HWND hWnd, const wchar_t* name) { return Pm(hWnd).FindControl<COptionUI>(name)->IsSelected(); }
    static void Tick(HWND hWnd, const wchar_t* name, bool ticked) {
        Pm(hWnd).FindControl<COptionUI>(name)->Selected(ticked, false);
    }
    // The failure text while it is shown; empty while hidden.
    static std::wstring Result(HWND hWnd) {
        CControlUI* label = Find(hWnd, L"loginresult");
        return label->IsVisible() ? label->GetText() : std::wstring();
    }

    static HWND WindowTitled(const std::wstring& title) {
        for (HWND hWnd : uiapp::LiveWindows()) {
            if (GetWindowText(hWnd) == title) return hWnd;
        }
        return nullptr;
    }

    std::size_t LoginRequests() { return sim.requests().To("/login/login").size(); }

    LogCapture log;
    struct CurlScope {
        CurlScope() { CQuorvinHttpClient::GlobalInit(); }
        ~CurlScope() { CQuorvinHttpClient::GlobalCleanup(); }
    } curl;
    vendorsim::VendorSim sim;
    std::unique_ptr<PrintEngineHost> engine;
};
