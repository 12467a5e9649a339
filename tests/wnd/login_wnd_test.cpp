/*
 * Creates real login and main windows on the settings and simulator of LoginWndFixture, then
 * checks their frame, dragging, closing and first showing. Closing is judged by the quit it leaves
 * pending; a quit not taken inside a test is consumed by the fixture's TearDown.
 */
#include <functional>
#include <string>
#include <utility>

#include "ui/windows/cmainwnd.h"
#include "wnd/login_wnd_fixture.h"

namespace {

using LoginWndTest = LoginWndFixture;

TEST_F(LoginWndTest, IsABorderlessWindowOfTheSkinsSize) {
    HWND hWnd = CreateLogin();
    ASSERT_NE(hWnd, nullptr);
    // WS_CAPTION covers two style bits; a result of 0 means neither is set.
    EXPECT_EQ(GetWindowLong(hWnd, GWL_STYLE) & static_cast<LONG>(WS_CAPTION), 0);
    RECT rc;
    GetClientRect(hWnd, &rc);
    // Create was given zero width and height, so 400 by 500 can only come from the skin.
    EXPECT_EQ(rc.right, 400);
    EXPECT_EQ(rc.bottom, 500);
    CPaintManagerUI* pm = UiTest::ManagerOf(hWnd);
    ASSERT_NE(pm, nullptr);
    EXPECT_NE(pm->FindControl(L"accountedit"), nullptr);
    EXPECT_EQ(CPaintManagerUI::GetIconFile(101), CPaintManagerUI::GetResourcePath() + L"/icon101.svg");
}

// closebtn and any other close end the modal loop and the program.
TEST_F(LoginWndTest, EveryWayOfClosingEndsTheProgram) {
    const std::pair<const char*, std::function<void(HWND)>> ways[] = {
        {"closebtn", [](HWND h) { EXPECT_TRUE(UiTest::Click(*UiTest::ManagerOf(h), L"closebtn")); }},
        {"system close", [](HWND h) { SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& way : ways) {
        auto* login = new CLoginWnd();
        HWND hWnd = login->Create(nullptr, kLoginTitle, UI_WNDSTYLE_DIALOG, 0, 0, 0, 0, 0);
        ASSERT_NE(hWnd, nullptr);
        // Set before ShowModal, which doesn't return until the window is closed.
        UiTest::OnNextModal(way.second);
        login->ShowModal();
        EXPECT_TRUE(CPaintManagerUI::IsQuitPending()) << way.first;
        // Takes the pending quit; left in place, it would satisfy the next way's check whatever
        // that way did.
        CPaintManagerUI::MessageLoop();
        EXPECT_FALSE(CPaintManagerUI::IsQuitPending()) << way.first;
        // Destroying a login window that outlived its modal loop posts a quit again, so that one
        // is taken too.
        if (IsWindow(hWnd)) {
            DestroyWindow(hWnd);
            CPaintManagerUI::MessageLoop();
        }
    }
}

TEST_F(LoginWndTest, DragsByItsHeaderButNotByItsCloseButton) {
    HWND hWnd = CreateLogin();
    ASSERT_NE(hWnd, nullptr);
    UiTest::MouseDown(hWnd, POINT{200, 130});
    EXPECT_EQ(UiTest::LastFrameAction(hWnd), HTCAPTION);
    UiTest::MouseUp(hWnd, POINT{200, 130});
    CControlUI* close = UiTest::ManagerOf(hWnd)->FindControl(L"closebtn");
    const RECT& rc = close->GetPos();
    const POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    UiTest::MouseDown(hWnd, centre);
    // HTNOWHERE shows the press started no window move, so the release below still completes a
    // click on the button.
    EXPECT_EQ(UiTest::LastFrameAction(hWnd), HTNOWHERE);
    UiTest::MouseUp(hWnd, centre);
    EXPECT_TRUE(CPaintManagerUI::IsQuitPending());
}

TEST_F(LoginWndTest, LogsWhenFirstShown) {
    HWND hWnd = CreateLogin();
    ASSERT_NE(hWnd, nullptr);
    ShowWindow(hWnd, SW_SHOW);
    EXPECT_TRUE(UiTest::WaitFor([this] { return log.Count("login window shown") == 1; })) << log.Text();
}

// A window without its controls would be an empty frame: it is never shown,
// the reason is logged and the program ends.
TEST_F(LoginWndTest, WithoutItsSkinNothingIsShownAndTheProgramEnds) {
    // Replaces the skin folder set in SetUp with the test's base directory, which has no
    // login.xml.
    CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(log.base().path()));
    // Installed before the window is made, so that even a brief appearance would be recorded.
    ShownWindows shown;

    EXPECT_EQ(CreateLogin(), nullptr);
    UiTest::ProcessEvents();

    EXPECT_TRUE(CPaintManagerUI::IsQuitPending());
    EXPECT_FALSE(shown.Saw(kLoginTitle));
    EXPECT_EQ(log.Count("the login window can't load login.xml"), 1) << log.Text();
}

TEST_F(LoginWndTest, MainWindowShowsItsSkin) {
    auto* main = new CMainWnd();
    HWND hWnd = main->Create(nullptr, kMainTitle, UI_WNDSTYLE_FRAME, 0, 0, 0, 1024, 768);
    ASSERT_NE(hWnd, nullptr);
    CPaintManagerUI* pm = UiTest::ManagerOf(hWnd);
    ASSERT_NE(pm, nullptr);
    // The window is never shown here: its controls must exist as soon as Create returns.
    EXPECT_NE(pm->FindControl<CTabLayoutUI>(L"switch"), nullptr);
    EXPECT_EQ(GetWindowLong(hWnd, GWL_STYLE) & static_cast<LONG>(WS_CAPTION), 0);
}

}  // namespace
