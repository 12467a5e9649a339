// What the running copy does when a later start asks for it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/uilib.h"
#include "app/singleinstance.h"

namespace {

// A bare window that keeps the notification-icon messages it gets and, like
// the main window, comes back maximised on a left click on its icon.
class IconWindow : public CWindowWnd {
public:
    std::vector<LPARAM> icon_messages;

protected:
    const wchar_t* GetWindowClassName() const override { return L"IconWindow"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_TRAYICON) {
            icon_messages.push_back(lParam);
            if (lParam == WM_LBUTTONDOWN) ::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
            return 0;
        }
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
};

class BringForward : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CPaintManagerUI::IsAvailable()); }
    void TearDown() override {
        for (IconWindow* window : m_windows) ::DestroyWindow(window->GetHWND());
        CPaintManagerUI::Term();
        for (IconWindow* window : m_windows) delete window;
    }

    IconWindow* Make(HWND owner, int show) {
        auto* window = new IconWindow();
        m_windows.push_back(window);
        window->Create(owner, L"w", WS_POPUP, 0, 0, 0, 200, 100);
        ::ShowWindow(window->GetHWND(), show);
        return window;
    }

private:
    std::vector<IconWindow*> m_windows;
};

TEST_F(BringForward, HiddenWindowIsRestoredThroughItsIconAndMinimisedOneShowsAgain) {
    IconWindow* in_tray = Make(nullptr, SW_HIDE);
    IconWindow* minimised = Make(nullptr, SW_SHOWMINIMIZED);
    IconWindow* shown = Make(nullptr, SW_SHOW);
    IconWindow* owned_hidden = Make(shown->GetHWND(), SW_HIDE);

    BringWindowsForward();

    EXPECT_EQ(in_tray->icon_messages, std::vector<LPARAM>{WM_LBUTTONDOWN});
    EXPECT_TRUE(::IsWindowVisible(in_tray->GetHWND()));
    EXPECT_TRUE(::IsZoomed(in_tray->GetHWND()));
    EXPECT_FALSE(::IsIconic(minimised->GetHWND()));
    EXPECT_TRUE(::IsWindowVisible(minimised->GetHWND()));
    EXPECT_TRUE(minimised->icon_messages.empty());
    EXPECT_TRUE(shown->icon_messages.empty());
    // A dialog hidden by its owner stays as it is.
    EXPECT_TRUE(owned_hidden->icon_messages.empty());
    EXPECT_FALSE(::IsWindowVisible(owned_hidden->GetHWND()));
}

}  // namespace
