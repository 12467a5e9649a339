// Windows: modal loops and their results, quitting, frame hit-testing, keys
// through the message filters, and text entry in edits.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "test_window.h"

namespace {

// Several tests press at fixed points, so these sizes matter. The title bar fills y 0 to 40 with
// its close button at x 360 to 400, the edits end at y 112, the ok button at 152, and the last
// Control takes the empty rest down to 300.
const wchar_t* const kSkin = LR"(<Window size="400,300" caption="0,0,0,40" sizebox="4,4,4,4">
  <VerticalLayout>
    <HorizontalLayout name="titlebar" height="40">
      <Label name="title" text="标题" width="200"/>
      <Control/>
      <Button name="close" text="×" width="40"/>
    </HorizontalLayout>
    <Edit name="account" height="36"/>
    <Edit name="password" height="36" password="true"/>
    <Button name="ok" text="确定" height="40"/>
    <Control/>
  </VerticalLayout>
</Window>)";

class WindowTest : public UiTestBase {
protected:
    // Windows made here share one flag, so with several alive it tells that some window has gone,
    // not which. The check is an EXPECT because a fatal gtest assertion cannot stand in a function
    // that returns a value.
    TestWindow* Make(HWND parent = nullptr) {
        auto* wnd = new TestWindow(kSkin, &deleted);
        EXPECT_NE(wnd->CreateFrame(parent), nullptr);
        return wnd;
    }
    bool deleted = false;
    bool ownerDeleted = false;  // outlives the test body: the owner goes at tear-down
};

TEST_F(WindowTest, ShowModalReturnsTheCloseCodeAndTheWindowIsDeletedAfterwards) {
    TestWindow* wnd = Make();
    wnd->onNotify = [wnd](TNotifyUI& msg) {
        if (msg.sType == L"click" && msg.pSender->GetName() == L"ok") wnd->Close(7);
    };
    // Read now, since the window object is deleted by the time ShowModal returns.
    HWND hWnd = wnd->GetHWND();
    // ShowModal blocks until the dialog ends, so whatever ends it has to be arranged beforehand.
    // The click on ok leads to the notification handler above, whose Close(7) supplies the result
    // checked next.
    UiTest::OnNextModal([](HWND modal) { EXPECT_TRUE(UiTest::Click(*UiTest::ManagerOf(modal), L"ok")); });
    EXPECT_EQ(wnd->ShowModal(), 7u);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_FALSE(CPaintManagerUI::IsQuitPending());
}

TEST_F(WindowTest, ModalDialogDisablesItsOwnerUntilItCloses) {
    auto* owner = new TestWindow(kSkin, &ownerDeleted);
    ASSERT_NE(owner->CreateFrame(), nullptr);
    TestWindow* dialog = Make(owner->GetHWND());
    QWidget* ownerWidget = UiTest::WidgetOf(owner->GetHWND());
    ASSERT_NE(ownerWidget, nullptr);
    // A corner away from every control.
    const QPoint corner(10, ownerWidget->height() - 10);
    // The grey level of one empty pixel stands for the whole window. It is taken before, during
    // and after the dialog, and must fall by more than 20 levels and then come back exactly.
    const int before = qGray(ownerWidget->grab().toImage().pixel(corner));
    int during = -1;
    UiTest::OnNextModal([&](HWND modal) {
        EXPECT_FALSE(IsWindowEnabled(owner->GetHWND()));
        during = qGray(ownerWidget->grab().toImage().pixel(corner));
        // The first parameter of WM_CLOSE becomes the modal result, which is why ShowModal returns
        // 2 below.
        PostMessage(modal, WM_CLOSE, 2, 0);
    });
    EXPECT_EQ(dialog->ShowModal(), 2u);
    EXPECT_TRUE(IsWindowEnabled(owner->GetHWND()));
    EXPECT_FALSE(ownerDeleted);
    // The owner is dimmed while the dialog is up, and only then.
    EXPECT_LT(during, before - 20);
    EXPECT_EQ(qGray(ownerWidget->grab().toImage().pixel(corner)), before);
}

TEST_F(WindowTest, QuitInsideNestedModalLoopsEndsThemAllAndTheMessageLoop) {
    TestWindow* outer = Make();
    bool innerDeleted = false;
    bool innerReturned = false;
    // This hook runs inside the outer loop and starts the inner one there, after setting a new
    // hook for it. One PostQuitMessage then has to unwind both: the inner ShowModal returns 0, the
    // hook ends, and the outer ShowModal returns 0 as well.
    UiTest::OnNextModal([&](HWND) {
        auto* inner = new TestWindow(kSkin, &innerDeleted);
        ASSERT_NE(inner->CreateFrame(outer->GetHWND()), nullptr);
        UiTest::OnNextModal([](HWND modal) { SendMessage(modal, WM_KEYDOWN, VK_ESCAPE, 0), PostQuitMessage(0); });
        EXPECT_EQ(inner->ShowModal(), 0u);
        innerReturned = true;
    });
    EXPECT_EQ(outer->ShowModal(), 0u);
    EXPECT_TRUE(innerReturned);
    EXPECT_TRUE(CPaintManagerUI::IsQuitPending()) << "the quit stays for the message loop";
    EXPECT_TRUE(IsWindow(outer->GetHWND())) << "a quit closes no window";
    EXPECT_FALSE(innerDeleted);
    CPaintManagerUI::MessageLoop();
    EXPECT_FALSE(CPaintManagerUI::IsQuitPending());
    // The inner window holds the address of a local flag, so both windows must go before this body
    // ends and not at tear-down.
    CPaintManagerUI::Term();
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(innerDeleted);
}

TEST_F(WindowTest, WindowClosedWhileBeingCreatedIsNeverShown) {
    auto* wnd = new TestWindow(kSkin, &deleted);
    wnd->onCreate = [wnd] { wnd->Close(1); };
    HWND hWnd = wnd->Create(nullptr, L"auto", UI_WNDSTYLE_DIALOG, 0);
    ASSERT_NE(hWnd, nullptr);
    bool everVisible = false;
    UiTest::WaitFor([&] {
        // Kept once true, so an appearance seen at one poll is not lost at the next. IsWindow goes
        // first because the handle may die between two polls.
        everVisible = everVisible || (IsWindow(hWnd) && UiTest::WidgetOf(hWnd)->isVisible());
        return deleted;
    });
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(everVisible);
}

// One press and drag, in pixels from the window's top left corner. Dragging the left edge from x 1
// to -19 gives dx -20 and dw 20: the edge moves out while the right side stays put.
struct FramePress {
    POINT at;
    LRESULT action;
    POINT drag;
    int dx, dy, dw, dh;  // change of the window's rectangle after the drag
};

TEST_F(WindowTest, CaptionPressMovesAndSizeBoxPressResizes) {
    // The caption is 40 high and the size box 4 wide. In a 400 by 300 window (398, 298) is within
    // 4 of both far edges, hence the corner. (380, 20) is in the caption like (100, 20), but on
    // the close button, which takes precedence and gets an ordinary click.
    const FramePress cases[] = {
        {{100, 20}, HTCAPTION, {130, 45}, 30, 25, 0, 0},
        {{1, 150}, HTLEFT, {-19, 150}, -20, 0, 20, 0},
        {{398, 298}, HTBOTTOMRIGHT, {428, 318}, 0, 0, 30, 20},
        {{380, 20}, HTNOWHERE, {381, 21}, 0, 0, 0, 0},  // the caption's button
    };
    for (const FramePress& c : cases) {
        TestWindow* wnd = Make();
        HWND hWnd = wnd->GetHWND();
        ::MoveWindow(hWnd, 200, 100, 400, 300, true);
        RECT before;
        ::GetWindowRect(hWnd, &before);
        UiTest::MouseDown(hWnd, c.at);
        EXPECT_EQ(UiTest::LastFrameAction(hWnd), c.action) << c.at.x << "," << c.at.y;
        UiTest::MouseMove(hWnd, c.drag);
        UiTest::MouseUp(hWnd, c.drag);
        RECT after;
        ::GetWindowRect(hWnd, &after);
        EXPECT_EQ(after.left - before.left, c.dx) << c.at.x << "," << c.at.y;
        EXPECT_EQ(after.top - before.top, c.dy);
        EXPECT_EQ((after.right - after.left) - (before.right - before.left), c.dw);
        EXPECT_EQ((after.bottom - after.top) - (before.bottom - before.top), c.dh);
        EXPECT_EQ(wnd->NotesOf(L"click").size(), c.action == HTNOWHERE ? 1u : 0u);
        DestroyWindow(hWnd);
    }
}

TEST_F(WindowTest, DoubleClickOnTheCaptionMaximisesAndRestores) {
    TestWindow* wnd = Make();
    HWND hWnd = wnd->GetHWND();
    UiTest::MouseDown(hWnd, POINT{100, 20}, true);
    EXPECT_TRUE(IsZoomed(hWnd));
    UiTest::MouseDown(hWnd, POINT{100, 20}, true);
    EXPECT_FALSE(IsZoomed(hWnd));
    // The double click must go through system commands, so that a window handling those learns of
    // it as of other state changes.
    EXPECT_EQ(wnd->sysCommands, (std::vector<WPARAM>{SC_MAXIMIZE, SC_RESTORE}));
    SendMessage(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(hWnd));
}

TEST_F(WindowTest, SystemCloseDestroysTheWindowThroughCloseMessages) {
    TestWindow* wnd = Make();
    HWND hWnd = wnd->GetHWND();
    UiTest::WidgetOf(hWnd)->close();  // the desktop's close button or Alt+F4
    // The handle dies at once but the object is deleted later, as events run. Reading wnd here
    // relies on that delay and would not be possible after the wait below.
    EXPECT_EQ(wnd->sysCommands, std::vector<WPARAM>{SC_CLOSE});
    EXPECT_FALSE(IsWindow(hWnd));
    UiTest::WaitFor([this] { return deleted; });
    EXPECT_TRUE(deleted);
}

TEST_F(WindowTest, KeysReachThePreMessageFilterFirstWhichMaySwallowThem) {
    TestWindow* wnd = Make();
    HWND hWnd = wnd->GetHWND();
    wnd->filter = [](UINT msg, WPARAM vk) { return msg == WM_KEYDOWN && vk == VK_ESCAPE; };
    wnd->pm.FindControl(L"account")->SetFocus();
    UiTest::SimulateKey(hWnd, VK_RETURN);
    UiTest::SimulateKey(hWnd, VK_ESCAPE);
    wnd->pm.SetFocus(nullptr);
    UiTest::SimulateKey(hWnd, VK_RETURN);
    // The filter sees all three keys. Escape is swallowed there, so the window gets the two
    // Enters, and just the first of them makes a return notification because the focus was cleared
    // before the second.
    EXPECT_EQ(wnd->filteredKeys, (std::vector<WPARAM>{VK_RETURN, VK_ESCAPE, VK_RETURN}));
    EXPECT_EQ(wnd->windowKeys, (std::vector<WPARAM>{VK_RETURN, VK_RETURN}));
    EXPECT_EQ(wnd->NotesOf(L"return").size(), 1u) << "Enter in a focused edit";
}

TEST_F(WindowTest, TypingAndInputMethodFillTheEditWhileCodeSetsItSilently) {
    TestWindow* wnd = Make();
    auto* account = wnd->pm.FindControl<CEditUI>(L"account");
    ASSERT_TRUE(UiTest::TypeText(wnd->pm, L"account", L"shop"));
    ASSERT_TRUE(UiTest::CommitInputMethod(wnd->pm, L"account", L"张三"));
    EXPECT_EQ(account->GetText(), L"shop张三");
    EXPECT_EQ(wnd->pm.GetFocus(), account);
    EXPECT_FALSE(wnd->NotesOf(L"textchanged").empty());
    wnd->notes.clear();
    account->SetText(L"李四");
    EXPECT_EQ(account->GetText(), L"李四");
    EXPECT_TRUE(wnd->notes.empty());
    // Typing goes on from the native field's text. Had SetText changed the control alone, the
    // field would still hold the old text and the result would come out wrong.
    ASSERT_TRUE(UiTest::TypeText(wnd->pm, L"account", L"!"));
    EXPECT_EQ(account->GetText(), L"李四!") << "the native field shows what code set";
}

TEST_F(WindowTest, CaptionStyleChoosesTheFrameAndRegionsClipTheWindow) {
    TestWindow* wnd = Make();
    HWND hWnd = wnd->GetHWND();
    ::SetWindowLong(hWnd, GWL_STYLE, ::GetWindowLong(hWnd, GWL_STYLE) | WS_CAPTION);
    EXPECT_FALSE(UiTest::WidgetOf(hWnd)->windowFlags() & Qt::FramelessWindowHint);
    ::SetWindowLong(hWnd, GWL_STYLE, ::GetWindowLong(hWnd, GWL_STYLE) & ~WS_CAPTION);
    EXPECT_TRUE(UiTest::WidgetOf(hWnd)->windowFlags() & Qt::FramelessWindowHint);

    ::SetWindowRgn(hWnd, ::CreateRoundRectRgn(0, 0, 401, 301, 40, 40), true);
    // Corners of 40 by 40 mean a radius of 20 around (20, 20). The point (1, 1) is about 27 away
    // and falls outside, while (200, 1) lies on the straight part of the top edge and stays.
    EXPECT_FALSE(UiTest::WidgetOf(hWnd)->mask().contains(QPoint(1, 1))) << "a rounded corner is cut off";
    EXPECT_TRUE(UiTest::WidgetOf(hWnd)->mask().contains(QPoint(200, 150)));
    EXPECT_TRUE(UiTest::WidgetOf(hWnd)->mask().contains(QPoint(200, 1)));
}

TEST_F(WindowTest, PopupMenusAreAnsweredThroughTheSeam) {
    TestWindow* wnd = Make();
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 10002, L"退出");
    // Set beforehand, because TrackPopupMenu would otherwise wait for a user. With TPM_RETURNCMD
    // it returns the chosen command, and 0 means that nothing was chosen, so 0 cannot serve as a
    // command id.
    UiTest::AnswerNextMenu(10002);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, wnd->GetHWND(), nullptr), 10002);
    UiTest::AnswerNextMenu(0);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, wnd->GetHWND(), nullptr), 0) << "dismissed";
    DestroyMenu(menu);
}

TEST_F(WindowTest, AHandleOfADestroyedWindowNeverReachesALaterWindow) {
    constexpr UINT kSent = WM_USER + 1;
    constexpr UINT kPosted = WM_USER + 2;
    TestWindow* first = Make();
    const HWND dead = first->GetHWND();
    // Still in the queue when its window is destroyed, so it must be dropped and not handed to a
    // successor.
    EXPECT_TRUE(PostMessage(dead, kPosted, 0, 0));
    DestroyWindow(dead);
    // Let the widget and the window object go, so their memory can be reused.
    UiTest::WaitFor([this] { return deleted; });
    ASSERT_TRUE(deleted);
    std::vector<TestWindow*> later;
    // Many windows make it likely that freed memory is used again; a handle derived from an
    // address would then come back and reach the wrong window.
    for (int i = 0; i < 50; ++i) {
        TestWindow* wnd = Make();
        EXPECT_NE(wnd->GetHWND(), dead);
        later.push_back(wnd);
    }
    EXPECT_FALSE(IsWindow(dead));
    EXPECT_FALSE(IsWindowVisible(dead));
    EXPECT_EQ(SendMessage(dead, kSent, 0, 0), 0);
    EXPECT_FALSE(PostMessage(dead, kSent, 0, 0));
    EXPECT_FALSE(ShowWindow(dead, SW_SHOW));
    EXPECT_EQ(UiTest::ManagerOf(dead), nullptr);
    UiTest::ProcessEvents();
    for (TestWindow* wnd : later) {
        EXPECT_TRUE(wnd->userMessages.empty()) << "a message for the dead window arrived";
        EXPECT_FALSE(IsWindowVisible(wnd->GetHWND()));
    }
}

TEST_F(WindowTest, AnEditOnAHiddenPageNeverShowsItsFieldOverTheVisiblePage) {
    auto* wnd = new TestWindow(LR"(<Window size="400,300">
  <TabLayout name="pages">
    <VerticalLayout><Edit name="shown" height="36"/></VerticalLayout>
    <VerticalLayout><HorizontalLayout name="row" height="36"><Edit name="behind"/></HorizontalLayout></VerticalLayout>
  </TabLayout>
</Window>)",
                               &deleted);
    ASSERT_NE(wnd->CreateFrame(), nullptr);
    auto* behind = wnd->pm.FindControl<CEditUI>(L"behind");
    ASSERT_NE(behind, nullptr);
    // Edit and row are both marked as internally visible while their page is not selected, so the
    // hidden page above them is all that can keep the field from showing.
    behind->SetInternVisible(true);
    static_cast<CContainerUI*>(wnd->pm.FindControl(L"row"))->SetInternVisible(true);
    wnd->pm.EnsureLayout();
    QWidget* field = UiTest::NativeFieldOf(behind);
    EXPECT_TRUE(field == nullptr || field->isHidden());
    EXPECT_FALSE(behind->IsVisible());
    wnd->pm.FindControl<CTabLayoutUI>(L"pages")->SelectItem(1, false);
    wnd->pm.EnsureLayout();
    field = UiTest::NativeFieldOf(behind);
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isHidden()) << "its page is shown now";
    EXPECT_TRUE(UiTest::NativeFieldOf(wnd->pm.FindControl(L"shown"))->isHidden());
}

// A failed ASSERT leaves this helper but not the test that called it.
void ExpectWindowRect(HWND hWnd, const RECT& expected) {
    RECT rc{};
    ASSERT_TRUE(::GetWindowRect(hWnd, &rc));
    EXPECT_EQ(rc.left, expected.left);
    EXPECT_EQ(rc.top, expected.top);
    EXPECT_EQ(rc.right, expected.right);
    EXPECT_EQ(rc.bottom, expected.bottom);
}

TEST_F(WindowTest, MaximisingAsksForTheMaximisedRectangleEachTimeAndRestoringReturns) {
    TestWindow* wnd = Make();
    HWND hWnd = wnd->GetHWND();
    ::MoveWindow(hWnd, 200, 100, 400, 300, true);
    ShowWindow(hWnd, SW_SHOW);
    UiTest::ProcessEvents();

    // Without an answer the window covers the work area of its monitor.
    MONITORINFO monitor{};
    ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor));
    // Creating and showing the window may have asked already, so the test compares with a count
    // taken just before.
    int asked = wnd->minMaxAsked;
    SendMessage(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(wnd->minMaxAsked, asked + 1);
    EXPECT_TRUE(IsZoomed(hWnd));
    ExpectWindowRect(hWnd, monitor.rcWork);
    SendMessage(hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(hWnd));
    ExpectWindowRect(hWnd, RECT{200, 100, 600, 400});

    wnd->maxRect = RECT{10, 20, 510, 420};
    asked = wnd->minMaxAsked;
    SendMessage(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(wnd->minMaxAsked, asked + 1) << "asked again at the next maximise";
    ExpectWindowRect(hWnd, RECT{10, 20, 510, 420});
    EXPECT_EQ(wnd->sizeKinds.back(), SIZE_MAXIMIZED);
    // Minimised from the maximised state, the window needs two restores: the first brings back the
    // maximised one, the second the rectangle from before the first maximise. While minimised it
    // does not count as zoomed.
    SendMessage(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(hWnd));
    EXPECT_FALSE(IsZoomed(hWnd));
    SendMessage(hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsZoomed(hWnd)) << "restored from the task bar to where it was: maximised";
    SendMessage(hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    ExpectWindowRect(hWnd, RECT{200, 100, 600, 400});
}

TEST_F(WindowTest, StateChangesMadeByTheDesktopReachTheWindowAsSystemCommands) {
    TestWindow* wnd = Make();
    HWND hWnd = wnd->GetHWND();
    ShowWindow(hWnd, SW_SHOW);
    UiTest::ProcessEvents();
    QWidget* widget = UiTest::WidgetOf(hWnd);
    wnd->sysCommands.clear();

    widget->setWindowState(Qt::WindowMaximized);  // as the window manager would
    EXPECT_TRUE(IsZoomed(hWnd));
    EXPECT_EQ(wnd->sizeKinds.back(), SIZE_MAXIMIZED) << "before the desktop's new size arrives";
    widget->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(IsZoomed(hWnd));
    widget->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(IsIconic(hWnd));
    widget->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(IsIconic(hWnd));
    EXPECT_EQ(wnd->sysCommands, (std::vector<WPARAM>{SC_MAXIMIZE, SC_RESTORE, SC_MINIMIZE, SC_RESTORE}));
    // A handler that compares IsZoomed around the default processing sees each change.
    ASSERT_EQ(wnd->zoomedAroundCommand.size(), 4u);
    // The pairs hold IsZoomed before and after the default processing. The widget has changed
    // state already when the command arrives, yet the window must still report the old state until
    // the command is processed.
    EXPECT_EQ(wnd->zoomedAroundCommand[0], std::make_pair(false, true));
    EXPECT_EQ(wnd->zoomedAroundCommand[1], std::make_pair(true, false));
    EXPECT_EQ(wnd->sizeKinds.back(), SIZE_RESTORED);
}

}  // namespace
