/*
 * Types an account and password into a real login window, clicks loginBtn and checks what follows:
 * the button, the failure text, the stored settings and users, and the main window. The sign-in
 * requests go to the simulator that the base fixture starts on loopback. FilledLogin opens the
 * window with automatic login off, and the last test turns it on to sign in during creation. The
 * fixture's settle condition, windowrequests::Idle(), makes a click wait for its requests, so a
 * test that looks at a sign-in in progress has to remove it first.
 */
#include <functional>
#include <ostream>
#include <string>

#include "base/sqlite_fixture.h"
#include "wnd/login_wnd_fixture.h"

namespace {

class LoginSignInTest : public LoginWndFixture {
protected:
    // A login window with automatic login off, filled in by typing.
    HWND FilledLogin(const std::wstring& account, const std::wstring& password) {
        // Has to come before CreateLogin, because an automatic sign-in would run inside the
        // window's creation, before anything is typed.
        SetParam("setting_is_auto_login", "0", false);
        HWND hWnd = CreateLogin();
        EXPECT_NE(hWnd, nullptr);
        if (!hWnd) return nullptr;
        SetText(hWnd, L"accountedit", L"");
        SetText(hWnd, L"pwdedit", L"");
        EXPECT_TRUE(UiTest::TypeText(Pm(hWnd), L"accountedit", account));
        EXPECT_TRUE(UiTest::TypeText(Pm(hWnd), L"pwdedit", password));
        return hWnd;
    }

    std::string StoredSetting(const std::string& name) {
        RawDb db(log.base().File("db/pos.db"));
        const auto rows = db.Query("SELECT value FROM pos_config WHERE name='" + name + "';");
        return rows.empty() ? "<none>" : rows[0][0];
    }

    // The remembered password as the next start would load it from the database.
    static std::string PasswordAtNextStart(const std::string& username) {
        // Overwrites the password in memory first. If LoadParams brought nothing back, the marker
        // would show up instead of the old value passing as a loaded one.
        SetUser(username, "<not loaded>", false);
        LoadParams();
        return GetUserPassword(username);
    }

    static const std::wstring kPassword;
};

const std::wstring LoginSignInTest::kPassword = CDovatrekString::Utf8ToUnicode(kShopPassword);

// The reason is shown, the window stays for another try, nothing is stored.
TEST_F(LoginSignInTest, AFailedSignInShowsTheReasonAndChangesNothing) {
    // The cases share one simulator and run in this order without undoing their setup. The 500
    // fault is still set in the third case, where it has no effect because the requests go to port
    // 1. With "no server" first, the other two would not reach the simulator either.
    const struct {
        const char* name;
        std::function<void(vendorsim::VendorSim&)> arrange;
        std::wstring password;
        const wchar_t* result;
    } cases[] = {
        {"wrong password", [](vendorsim::VendorSim&) {}, L"not-the-password", L"登录失败：用户名或密码错误"},
        {"server error page",
         [](vendorsim::VendorSim& sim) {
             vendorsim::Fault fault;
             fault.answer = vendorsim::FaultAnswer::kHttp500;
             sim.faults().Set("/login/login", fault);
         },
         kPassword, L"登录失败：服务器错误 500"},
        {"no server",
         [](vendorsim::VendorSim&) {
             // Nothing listens on loopback port 1: the connection is refused at once.
             setenv("QV_NEW_BASE_URL", "https://127.0.0.1:1/pos", 1);
             // The changed variable takes effect when the configuration is read again; the
             // fixture's destructor unsets it and reloads.
             LoadAppConfig();
         },
         kPassword, L"登录失败：无法连接服务器"},
    };
    for (const auto& c : cases) {
        c.arrange(sim);
        HWND hWnd = FilledLogin(L"shop01", c.password);
        ASSERT_NE(hWnd, nullptr);
        CControlUI* button = Pm(hWnd).FindControl(L"loginBtn");
        // Taken before the click, since the caption changes while a sign-in runs; the comparison
        // below proves it was put back.
        const std::wstring caption = button->GetText();

        ASSERT_TRUE(UiTest::Click(Pm(hWnd), L"loginBtn"));
        UiTest::ProcessEvents();

        EXPECT_EQ(button->GetText(), caption) << c.name;
        EXPECT_TRUE(button->IsEnabled()) << c.name;
        EXPECT_EQ(Result(hWnd), c.result) << c.name;
        EXPECT_TRUE(IsWindow(hWnd)) << c.name;
        EXPECT_EQ(WindowTitled(kMainTitle), nullptr) << c.name;
        EXPECT_FALSE(CPaintManagerUI::IsQuitPending()) << c.name;
        EXPECT_EQ(GetParam("last_login_username"), "") << c.name;
        EXPECT_EQ(GetCurrentUsername(), "") << c.name;
        EXPECT_TRUE(GetUsers().empty()) << c.name;
        // Destroying the login window leaves a quit pending. MessageLoop takes it and returns at
        // once, otherwise the IsQuitPending check of the next case would fail.
        DestroyWindow(hWnd);
        CPaintManagerUI::MessageLoop();
    }
}

// The sign-in runs on a worker: the window keeps answering, says "登录中…"
// and takes no second sign-in meanwhile.
TEST_F(LoginSignInTest, ASlowServerNeverFreezesTheWindow) {
    vendorsim::Fault held;
    held.held = true;
    sim.faults().Set("/login/login", held);
    HWND hWnd = FilledLogin(L"shop01", kPassword);
    ASSERT_NE(hWnd, nullptr);
    CControlUI* button = Pm(hWnd).FindControl(L"loginBtn");

    // With the settle condition in place the click would wait for the held request, which is
    // released only further down.
    UiTest::SetSettle(nullptr);
    ASSERT_TRUE(UiTest::Click(Pm(hWnd), L"loginBtn"));
    UiTest::ProcessEvents();
    EXPECT_EQ(button->GetText(), L"登录中…");
    EXPECT_FALSE(button->IsEnabled());
    // Enter while it runs starts nothing more; Escape does not end the program.
    UiTest::SimulateKey(hWnd, VK_RETURN);
    UiTest::SimulateKey(hWnd, VK_ESCAPE);
    UiTest::ProcessEvents();
    EXPECT_FALSE(CPaintManagerUI::IsQuitPending());
    // Lets the held answer go; from here on waiting for idle requests can succeed again.
    sim.faults().ClearAll();
    UiTest::SetSettle([] { return windowrequests::Idle(); });

    ASSERT_TRUE(UiTest::WaitFor([&] { return !IsWindow(hWnd); }, 5000));
    // Counted after the window has closed, so a second request started by the Enter key would be
    // included.
    EXPECT_EQ(LoginRequests(), 1u);
    EXPECT_NE(WindowTitled(kMainTitle), nullptr);
}

// The two ticks set before the click and the state expected after it. The stored values are listed
// separately because they can differ from the ticks.
struct Choice {
    const char* name;
    bool auto_login;
    bool remember;
    const char* stored_auto_login;
    const char* stored_remember;
    bool password_kept;
};

// googletest finds this through argument-dependent lookup, so it must stay in the namespace of
// Choice; failures then print the case's name instead of its bytes.
void PrintTo(const Choice& choice, std::ostream* os) { *os << choice.name; }

class LoginChoiceTest : public LoginSignInTest, public ::testing::WithParamInterface<Choice> {};

// A sign-in stores the ticked choices (in memory and in the database), the
// account, and the signed-in user, then hands over to a maximised main window.
TEST_P(LoginChoiceTest, ASuccessfulSignInStoresTheChoicesAndOpensTheMainWindow) {
    const Choice& c = GetParam();
    HWND hWnd = FilledLogin(L"shop01", kPassword);
    ASSERT_NE(hWnd, nullptr);
    // Tick sets the option directly instead of clicking it, so one choice doesn't change the other
    // and AutoLoginAlone can be set up.
    Tick(hWnd, L"login_auto_login", c.auto_login);
    Tick(hWnd, L"login_remember_password", c.remember);

    ASSERT_TRUE(UiTest::Click(Pm(hWnd), L"loginBtn"));

    HWND main = WindowTitled(kMainTitle);
    ASSERT_NE(main, nullptr) << CDovatrekString::UnicodeToUtf8(Result(hWnd));
    EXPECT_TRUE(IsZoomed(main));
    // The main window already exists when the click returns, but closing the login window and
    // showing the new one may take further events, hence the waits.
    EXPECT_TRUE(UiTest::WaitFor([&] { return !IsWindow(hWnd); }));
    EXPECT_TRUE(UiTest::WaitFor([&] { return IsWindowVisible(main); }));
    EXPECT_FALSE(CPaintManagerUI::IsQuitPending());

    EXPECT_EQ(GetCurrentUsername(), kShop);
    EXPECT_EQ(GetCurrentPassword(), kShopPassword);
    // The leading colons are needed: inside a TEST_P a plain GetParam is googletest's accessor for
    // the Choice and hides the settings function.
    EXPECT_EQ(::GetParam("setting_is_auto_login"), c.stored_auto_login);
    EXPECT_EQ(::GetParam("setting_is_remember_password"), c.stored_remember);
    EXPECT_EQ(::GetParam("last_login_username"), kShop);
    EXPECT_EQ(StoredSetting("setting_is_auto_login"), c.stored_auto_login);
    EXPECT_EQ(StoredSetting("setting_is_remember_password"), c.stored_remember);
    EXPECT_EQ(StoredSetting("last_login_username"), kShop);
    const std::string kept = c.password_kept ? kShopPassword : "";
    EXPECT_EQ(GetUserPassword(kShop), kept);
    // The account is listed in every case, even in Neither, where its password is not kept.
    EXPECT_EQ(GetUsers().size(), 1u);
    // Must stay last, because it replaces the password in memory and reloads the settings.
    EXPECT_EQ(PasswordAtNextStart(kShop), kept);
}

// The lambda turns each name into the test's suffix, so names must be unique and made of letters,
// digits or underscores. AutoLoginAlone ticks true and false but expects "1" and "1" with the
// password kept: automatic login brings remembering with it.
INSTANTIATE_TEST_SUITE_P(Choices, LoginChoiceTest,
                         ::testing::Values(Choice{"AutoLogin", true, true, "1", "1", true},
                                           Choice{"RememberPassword", false, true, "0", "1", true},
                                           Choice{"Neither", false, false, "0", "0", false},
                                           // Only the coupling of the clicks prevents this state.
                                           Choice{"AutoLoginAlone", true, false, "1", "1", true}),
                         [](const ::testing::TestParamInfo<Choice>& info) { return info.param.name; });

TEST_F(LoginSignInTest, TheAccountIsTrimmedBeforeItIsSentAndStored) {
    // The password gets spaces too, one before and two after. The simulator knows only the bare
    // one, so a successful sign-in shows that both fields are trimmed.
    HWND hWnd = FilledLogin(L"  shop01  ", L" " + kPassword + L"  ");
    ASSERT_NE(hWnd, nullptr);

    ASSERT_TRUE(UiTest::Click(Pm(hWnd), L"loginBtn"));

    const auto requests = sim.requests().To("/login/login");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fields.at("username"), kShop);
    EXPECT_NE(WindowTitled(kMainTitle), nullptr) << CDovatrekString::UnicodeToUtf8(Result(hWnd));
    EXPECT_EQ(GetParam("last_login_username"), kShop);
    // Guards the begin() below, and rules out a second entry under the untrimmed name.
    ASSERT_EQ(GetUsers().size(), 1u);
    EXPECT_EQ(GetUsers().begin()->first, kShop);
    EXPECT_EQ(GetUserPassword(kShop), kShopPassword);
    EXPECT_EQ(GetCurrentUsername(), kShop);
}

// The entry routine's path at a normal start: the login runs inside the
// window's creation, the modal loop ends at once with 1, and only the main
// window ever appears.
TEST_F(LoginSignInTest, AutoLoginWithARememberedPasswordOpensTheMainWindowUnseen) {
    Remember(kShop, kShopPassword, true);
    // Has to exist before the window is created, as it records only the Show events that arrive
    // after its construction.
    ShownWindows shown;

    // Made by hand because ShowModal needs the object, while CreateLogin returns just the handle.
    auto* login = new CLoginWnd();
    HWND hWnd = login->Create(nullptr, kLoginTitle, UI_WNDSTYLE_DIALOG, 0, 0, 0, 0, 0);
    ASSERT_NE(hWnd, nullptr);
    login->SetIcon(101);
    login->CenterWindow();
    EXPECT_EQ(login->ShowModal(), 1u);

    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_FALSE(CPaintManagerUI::IsQuitPending());
    HWND main = WindowTitled(kMainTitle);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(IsZoomed(main));
    EXPECT_TRUE(UiTest::WaitFor([&] { return IsWindowVisible(main); }));
    // Runs what is still queued, so that a late appearance of the login window would be recorded
    // before the checks.
    UiTest::ProcessEvents();
    EXPECT_TRUE(shown.Saw(kMainTitle));
    EXPECT_FALSE(shown.Saw(kLoginTitle));
    EXPECT_EQ(log.Count("login window shown"), 0);
    EXPECT_EQ(LoginRequests(), 1u);
    EXPECT_EQ(GetCurrentUsername(), kShop);
}

}  // namespace
