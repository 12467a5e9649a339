// The main window's frame: caption buttons, dragging, tabs, the ways to quit,
// the tray, and signing out.
#include <QApplication>
#include <QKeyEvent>

#include <functional>
#include <string>

#include "platform/os/tray.h"
#include "wnd/main_wnd_fixture.h"

namespace {

class MainWndFrame : public MainWndFixture {
protected:
    // The hit test of a client point, as the window manager would ask it.
    LRESULT HitTest(POINT client) {
        ClientToScreen(main, &client);
        return ::SendMessage(main, WM_NCHITTEST, 0, MAKELPARAM(client.x, client.y));
    }
    POINT CentreOf(const wchar_t* name) {
        M().EnsureLayout();
        const RECT& rc = M().FindControl(name)->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    // A point of the caption's empty stretch left of the quit button.
    POINT EmptyCaption() {
        M().EnsureLayout();
        return POINT{M().FindControl(L"quitbtn")->GetPos().left - 20, 20};
    }
    // Exactly one of the two buttons shows, the one that undoes the state.
    void ExpectCaptionButtonsMatch() {
        EXPECT_EQ(Visible(L"restorebtn"), IsZoomed(main));
        EXPECT_EQ(Visible(L"maxbtn"), !IsZoomed(main));
    }
    bool DispatcherConnected() { return sim.push().WaitForClients(1, std::chrono::seconds(3)); }
    // A quit ends the loop at once; the test's window stays for the next case.
    static bool TakeQuit() {
        if (!CPaintManagerUI::IsQuitPending()) return false;
        CPaintManagerUI::MessageLoop();
        return true;
    }
};

TEST_F(MainWndFrame, CaptionButtonsAndCaptionDoubleClickKeepMaxAndRestoreInStep) {
    ASSERT_NE(OpenMain(), nullptr);
    EXPECT_TRUE(IsZoomed(main));
    ExpectCaptionButtonsMatch();

    ASSERT_TRUE(Click(L"restorebtn"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return !IsZoomed(main); }));
    ExpectCaptionButtonsMatch();

    ASSERT_TRUE(Click(L"maxbtn"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return IsZoomed(main) != 0; }));
    ExpectCaptionButtonsMatch();

    // A double click on the caption's empty part toggles the state too.
    const POINT empty = EmptyCaption();
    UiTest::MouseDown(main, empty);
    UiTest::MouseUp(main, empty);
    UiTest::MouseDown(main, empty, true);
    UiTest::MouseUp(main, empty);
    ASSERT_TRUE(UiTest::WaitFor([&] { return !IsZoomed(main); }));
    ExpectCaptionButtonsMatch();

    ASSERT_TRUE(Click(L"minbtn"));
    EXPECT_TRUE(UiTest::WaitFor([&] { return IsIconic(main) != 0; }));
    EXPECT_FALSE(CPaintManagerUI::IsQuitPending());
}

TEST_F(MainWndFrame, TheCaptionDragsExceptOnButtonsOptionsAndTextAndTheEdgesResize) {
    ASSERT_NE(OpenMain(), nullptr);
    ::ShowWindow(main, SW_RESTORE);
    ASSERT_TRUE(UiTest::WaitFor([&] { return !IsZoomed(main); }));
    RECT client;
    GetClientRect(main, &client);
    const struct {
        const char* where;
        POINT pt;
        LRESULT expected;
    } cases[] = {
        {"caption background", EmptyCaption(), HTCAPTION},
        {"title label", {120, 28}, HTCAPTION},
        {"quit button", CentreOf(L"quitbtn"), HTCLIENT},
        {"close button", CentreOf(L"closebtn"), HTCLIENT},
        {"tab option", CentreOf(L"main_setting"), HTCLIENT},
        {"below the caption", {client.right / 2, 200}, HTCLIENT},
        {"top left corner", {1, 1}, HTTOPLEFT},
        {"top edge", {client.right / 2, 1}, HTTOP},
        {"right edge", {client.right - 2, 300}, HTRIGHT},
        {"bottom right corner", {client.right - 2, client.bottom - 2}, HTBOTTOMRIGHT},
        {"left edge", {1, 300}, HTLEFT},
    };
    for (const auto& c : cases) EXPECT_EQ(HitTest(c.pt), c.expected) << c.where;

    // Maximised, the edges are no longer for resizing.
    ::ShowWindow(main, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(UiTest::WaitFor([&] { return IsZoomed(main) != 0; }));
    EXPECT_EQ(HitTest({EmptyCaption().x, 1}), HTCAPTION);
    EXPECT_EQ(HitTest({1, 300}), HTCLIENT);
}

TEST_F(MainWndFrame, TabsSelectTheirPagesAndTheTakeoutTabReturnsWithoutFetching) {
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(Click(L"main_setting"));
    EXPECT_EQ(SwitchPage(), 2);
    const wchar_t* const subPages[] = {L"setting_printer_switch", L"setting_chufang_printer_switch",
                                       L"setting_system_switch", L"setting_system_update",
                                       L"setting_waimai_order_switch"};
    const int expected[] = {1, 2, 3, 4, 0};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Click(subPages[i]));
        EXPECT_EQ(M().FindControl<CTabLayoutUI>(L"setting_switch")->GetCurSel(), expected[i]);
    }
    ASSERT_TRUE(Click(L"main_contact"));
    EXPECT_EQ(SwitchPage(), 3);

    sim.requests().Clear();
    ASSERT_TRUE(Click(L"main_waimai"));
    EXPECT_EQ(SwitchPage(), 0);
    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_info"));
    EXPECT_EQ(SwitchPage(), 1);
    ASSERT_TRUE(Click(L"main_setting"));
    ASSERT_TRUE(Click(L"main_waimai"));
    // Back on the list, not the detail page, and nothing fetched but the detail.
    EXPECT_EQ(SwitchPage(), 0);
    EXPECT_EQ(sim.requests().All().size(), 1u);
}

// Every way to quit ends the loop at once; the window and its dispatcher are
// left to the end of the program.
TEST_F(MainWndFrame, EveryWayToQuitEndsTheLoop) {
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(DispatcherConnected());
    const struct {
        const char* name;
        std::function<void()> act;
        bool quits;
    } cases[] = {
        {"close button, close to tray off",
         [&] {
             SetParam("setting_is_close_min", "0", false);
             Click(L"closebtn");
         },
         true},
        {"quit button", [&] { Click(L"quitbtn"); }, true},
        {"Alt+F4, close to tray on",
         [&] {
             SetParam("setting_is_close_min", "1", false);
             QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
             QApplication::sendEvent(UiTest::WidgetOf(main), &press);
         },
         true},
        {"tray menu, 退出",
         [&] {
             UiTest::AnswerNextMenu(IDM_TRAY_EXIT);
             ::SendMessage(main, WM_TRAYICON, 0, WM_RBUTTONDOWN);
         },
         true},
        {"tray menu dismissed",
         [&] {
             UiTest::AnswerNextMenu(0);
             ::SendMessage(main, WM_TRAYICON, 0, WM_RBUTTONDOWN);
         },
         false},
    };
    for (const auto& c : cases) {
        c.act();
        UiTest::ProcessEvents();
        EXPECT_EQ(TakeQuit(), c.quits) << c.name;
        EXPECT_TRUE(IsWindow(main)) << c.name;
        EXPECT_EQ(sim.push().ClientCount(), 1u) << c.name;
    }
}

// Without a notification area the window could never come back from it: the
// close button minimises instead, and the dispatcher keeps running.
TEST_F(MainWndFrame, CloseToTrayKeepsTheWindowReachable) {
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(DispatcherConnected());
    SetParam("setting_is_close_min", "1", false);
    ASSERT_TRUE(Click(L"closebtn"));
    UiTest::ProcessEvents();
    EXPECT_FALSE(TakeQuit());
    if (qv::os::TrayIcon::IsAvailable()) {
        EXPECT_FALSE(IsWindowVisible(main));
    } else {
        EXPECT_TRUE(IsIconic(main));
    }
    EXPECT_EQ(sim.push().ClientCount(), 1u);

    // The icon's left click brings it back maximised.
    ::SendMessage(main, WM_TRAYICON, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(UiTest::WaitFor([&] { return IsWindowVisible(main) && IsZoomed(main) && !IsIconic(main); }));
    ExpectCaptionButtonsMatch();
}

// The icon's menu brings the window back as a left click on the icon does.
TEST_F(MainWndFrame, TheTrayMenuShowsTheWindowAgain) {
    ASSERT_NE(OpenMain(), nullptr);
    SetParam("setting_is_close_min", "1", false);
    ASSERT_TRUE(Click(L"closebtn"));
    UiTest::ProcessEvents();
    ASSERT_TRUE(!IsWindowVisible(main) || IsIconic(main));

    UiTest::AnswerNextMenu(IDM_TRAY_SHOW);
    ::SendMessage(main, WM_TRAYICON, 0, WM_RBUTTONDOWN);
    EXPECT_TRUE(UiTest::WaitFor([&] { return IsWindowVisible(main) && IsZoomed(main) && !IsIconic(main); }));
    EXPECT_FALSE(TakeQuit());
}

// Signing out brings the login window back in the same process; the next
// sign-in gets a new window and a new dispatcher, and the old one is gone.
TEST_F(MainWndFrame, SignOutThenSignInAgain) {
    SetParam("setting_is_auto_login", "1", true);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(DispatcherConnected());
    ASSERT_TRUE(Click(L"main_setting"));
    ASSERT_TRUE(Click(L"setting_system_switch"));
    const HWND first = main;

    AnswerNextQuestion(true);
    ASSERT_TRUE(Click(L"setting_logout"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return !IsWindow(first); }));
    HWND login = WindowTitled(kLoginTitle);
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(UiTest::WaitFor([&] { return IsWindowVisible(login); }));
    EXPECT_FALSE(CPaintManagerUI::IsQuitPending());
    EXPECT_EQ(GetParam("setting_is_auto_login"), "0");
    LoadParams();
    EXPECT_EQ(GetParam("setting_is_auto_login"), "0");
    EXPECT_TRUE(sim.push().WaitForClients(0, std::chrono::seconds(3)));

    SetText(login, L"accountedit", L"shop01");
    SetText(login, L"pwdedit", CDovatrekString::Utf8ToUnicode(kShopPassword));
    ASSERT_TRUE(UiTest::Click(Pm(login), L"loginBtn"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return WindowTitled(kMainTitle) != nullptr && !IsWindow(login); }));
    main = WindowTitled(kMainTitle);
    EXPECT_TRUE(DispatcherConnected());
    EXPECT_EQ(sim.push().AcceptedCount(), 2u);
    UiTest::WaitFor([] { return false; }, 300);
    EXPECT_EQ(sim.push().ClientCount(), 1u);
    EXPECT_GT(List()->GetCount(), 0);
}

}  // namespace

namespace {

// A key press and release as the desktop delivers them to the window.
void Press(HWND hWnd, int key) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QApplication::sendEvent(UiTest::WidgetOf(hWnd), &event);
    }
    UiTest::Settle();
}

TEST_F(MainWndFrame, KeysChooseListsPageAndLeaveTheDetailPage) {
    ASSERT_NE(OpenMain(), nullptr);
    auto label = [&] { return M().FindControl(L"waimai_order_list_page")->GetText(); };
    Press(main, Qt::Key_PageDown);
    EXPECT_EQ(label().rfind(L"第 2页", 0), 0u);
    Press(main, Qt::Key_PageUp);
    EXPECT_EQ(label().rfind(L"第 1页", 0), 0u);

    sim.requests().Clear();
    Press(main, Qt::Key_7);
    EXPECT_TRUE(M().FindControl<COptionUI>(L"waimai_refund_switch")->IsSelected());
    EXPECT_EQ(sim.requests().To("/waimaiorder/getrefundlist").size(), 1u);
    EXPECT_EQ(Row(0)->m_type, 7);
    // A one-page list: no page that way, no request.
    Press(main, Qt::Key_PageDown);
    EXPECT_EQ(sim.requests().To("/waimaiorder/getrefundlist").size(), 1u);

    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_info"));
    ASSERT_EQ(SwitchPage(), 1);
    Press(main, Qt::Key_1);
    EXPECT_EQ(SwitchPage(), 1);
    Press(main, Qt::Key_Escape);
    EXPECT_EQ(SwitchPage(), 0);
    EXPECT_EQ(sim.requests().To("/waimaiorder/getrefundlist").size(), 2u);
}

}  // namespace
