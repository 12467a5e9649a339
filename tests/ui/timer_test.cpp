// Window timers: ticks reach the window by id until killed, and a timer
// outliving its window ends quietly.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ui/uitimer.h"
#include "test_window.h"

namespace {

const wchar_t* const kSkin = LR"(<Window size="200,100"><VerticalLayout/></Window>)";

// Notes each WM_TIMER id, then passes the message on, so the ordinary handling still takes place.
class TimerWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
    std::vector<WPARAM> timerTicks;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_TIMER) timerTicks.push_back(wParam);
        return TestWindow::HandleMessage(uMsg, wParam, lParam);
    }
};

class TimerTest : public UiTestBase {
protected:
    // The window frees itself on DestroyWindow and sets the fixture's flag, so tests read no
    // member of it afterwards.
    TimerWindow* Make() {
        auto* wnd = new TimerWindow(kSkin, &deleted);
        EXPECT_NE(wnd->CreateFrame(), nullptr);
        return wnd;
    }
    static long Ticks(const TimerWindow* wnd, WPARAM id) {
        return std::count(wnd->timerTicks.begin(), wnd->timerTicks.end(), id);
    }
    bool deleted = false;
};

TEST_F(TimerTest, TicksCarryTheirIdUntilKilled) {
    TimerWindow* wnd = Make();
    HWND hWnd = wnd->GetHWND();
    EXPECT_EQ(SetTimer(hWnd, 7, 5), 7u);
    EXPECT_EQ(SetTimer(hWnd, 8, 5), 8u);
    ASSERT_TRUE(UiTest::WaitFor([&] { return Ticks(wnd, 7) >= 3 && Ticks(wnd, 8) >= 3; }));
    EXPECT_TRUE(KillTimer(hWnd, 7));
    // Killing an id a second time fails, as the timer no longer exists.
    EXPECT_FALSE(KillTimer(hWnd, 7));
    // Lets ticks already under way arrive before the counts are taken.
    UiTest::ProcessEvents();
    const long killed = Ticks(wnd, 7);
    const long running = Ticks(wnd, 8);
    // Three more ticks of timer 8 prove that time has passed, so an unchanged count for timer 7
    // means it has stopped.
    ASSERT_TRUE(UiTest::WaitFor([&] { return Ticks(wnd, 8) >= running + 3; }));
    EXPECT_EQ(Ticks(wnd, 7), killed);
    EXPECT_TRUE(KillTimer(hWnd, 8));
    DestroyWindow(hWnd);
}

TEST_F(TimerTest, ATimerOfAGoneWindowStopsAndANewOneIsRefused) {
    TimerWindow* wnd = Make();
    HWND hWnd = wnd->GetHWND();
    ASSERT_EQ(SetTimer(hWnd, 1, 5), 1u);
    DestroyWindow(hWnd);
    // The condition is never true, so this runs events for 50 ms, long enough for several 5 ms
    // ticks.
    UiTest::WaitFor([] { return false; }, 50);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(SetTimer(hWnd, 2, 5), 0u);
    EXPECT_FALSE(KillTimer(hWnd, 1));
}

}  // namespace
