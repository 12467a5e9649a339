// The notification-area icon on a real tray host: an Xvfb display of its own
// with trayer. The checks run in a child copy of this test program that
// talks to that display; the parent owns the display and the tray host.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/tray.h"
#include "test_window.h"

namespace {

// Set only in the child copy. Its presence tells the two roles apart: the outer test skips when it
// is there, the inner one when it is not.
constexpr const char* kInsideEnv = "QV_TRAY_HOST_DISPLAY";
constexpr UINT kExitCommand = 10002;

// Polls every 20 ms and looks once more after the limit, so a condition met during the last sleep
// still counts.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool HaveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Forks and runs a program found through PATH. The parent gets the pid, or -1 if the fork failed;
// inChild runs only in the child, before the program replaces it, so its changes to the
// environment stay out of the parent.
pid_t Spawn(const std::vector<std::string>& args, const std::function<void()>& inChild = nullptr) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (inChild) inChild();
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only if execvp fails. _exit ends the copy without running the exit handlers
    // inherited from the test program; 127 is the shell's code for a command not found.
    _exit(127);
}

void Stop(pid_t pid) {
    // Zero or a negative pid would make kill address a whole group of processes.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    // Asks politely, allows five seconds, then kills. Either way waitpid collects the child, so no
    // zombie is left.
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(5))) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

// Starts Xvfb on a free display number of its own choosing.
pid_t StartXvfb(std::string* display) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "640x480x24",
                             "-nolisten", "tcp"},
                            [&] { close(fds[0]); });
    // The parent must drop its copy of the write end, or the read below would never see the end of
    // the pipe if Xvfb quits without writing a number.
    close(fds[1]);
    std::string number;
    char ch;
    // Xvfb writes the number once it accepts connections.
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (number.empty()) {
        Stop(pid);
        return -1;
    }
    *display = ":" + number;
    return pid;
}

TEST(TrayHostTest, ClicksAndTheMenuWorkOnARealTrayHost) {
    if (getenv(kInsideEnv)) GTEST_SKIP() << "inside the child";
    if (!HaveProgram("Xvfb") || !HaveProgram("trayer") || !HaveProgram("xdotool")) {
        GTEST_SKIP() << "Xvfb, trayer or xdotool is not installed";
    }
    std::string display;
    const pid_t xvfb = StartXvfb(&display);
    ASSERT_GT(xvfb, 0) << "Xvfb did not start";
    const pid_t trayer = Spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                                "120", "--height", "24"},
                               [&] { setenv("DISPLAY", display.c_str(), 1); });
    // readlink adds no terminator, so the buffer starts zeroed and its last byte is held back.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const pid_t child = Spawn({self, "--gtest_filter=TrayHostInside.*"}, [&] {
        setenv(kInsideEnv, display.c_str(), 1);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // D-Bus, which Qt asks on an X display, keeps a buffer for the process's life.
        setenv("LSAN_OPTIONS", "suppressions=" QV_SOURCE_DIR "/tests/lsan.supp", 0);
    });
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, std::chrono::seconds(60));
    // Everything is stopped before the assertions, which could leave the test early; the tray host
    // goes before the display it draws on.
    if (!ended) Stop(child);
    Stop(trayer);
    Stop(xvfb);
    ASSERT_TRUE(ended) << "the check on the tray host did not finish";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the check on the tray host failed";
}

class TrayHostInside : public UiTestBase {
protected:
    void SetUp() override {
        if (!getenv(kInsideEnv)) GTEST_SKIP() << "run by TrayHostTest on its own display";
        UiTestBase::SetUp();
    }
};

// Clicks the middle of the rectangle: edges 600 and 624 give x 612. A failed ASSERT leaves only
// this helper, not the test that called it.
void ClickAt(const RECT& rc, int button) {
    const std::string command = "xdotool mousemove " + std::to_string((rc.left + rc.right) / 2) + " " +
                                std::to_string((rc.top + rc.bottom) / 2) + " click " + std::to_string(button);
    ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST_F(TrayHostInside, IconClicksReachTheWindowAndTheMenuAnswersAtTheCursor) {
    ASSERT_TRUE(UiTest::WaitFor([] { return qv::os::TrayIcon::IsAvailable(); }, 10000)) << "no tray host";
    auto* wnd = new TestWindow(LR"(<Window size="200,100"><Control/></Window>)", nullptr);
    HWND hWnd = wnd->CreateFrame();
    ASSERT_NE(hWnd, nullptr);

    qv::os::TrayIcon tray;
    tray.SetNotifyWindow(hWnd, WM_TRAYICON);
    ASSERT_TRUE(tray.Show(std::wstring(QV_SOURCE_DIR L"/skin/icon101.svg"), L"Quorvin收银软件"));
    EXPECT_EQ(tray.GetTip(), L"Quorvin收银软件");
    RECT icon{};
    // Embedded once the tray host has moved it from the origin into its panel.
    ASSERT_TRUE(UiTest::WaitFor([&] { return tray.GetIconRect(&icon) && (icon.left > 0 || icon.top > 0); }, 10000))
        << "the icon was not embedded";

    // The tray host moves the icon into its panel before it maps it there: a
    // click meanwhile goes to the panel. Clicks go, further apart than a
    // double click, until one at the icon's place reaches it.
    ASSERT_TRUE(UiTest::WaitFor(
        [&] {
            if (!tray.GetIconRect(&icon)) return false;
            ClickAt(icon, 1);
            return UiTest::WaitFor([&] { return !wnd->trayClicks.empty(); }, 1000);
        },
        10000));
    EXPECT_EQ(wnd->trayClicks.front(), static_cast<LPARAM>(WM_LBUTTONDOWN));
    const auto rightClick = [&] {
        return std::find(wnd->trayClicks.begin(), wnd->trayClicks.end(), static_cast<LPARAM>(WM_RBUTTONDOWN));
    };
    ClickAt(icon, 3);
    ASSERT_TRUE(UiTest::WaitFor([&] { return rightClick() != wnd->trayClicks.end(); }, 5000));
    for (auto it = wnd->trayClicks.begin(); it != rightClick(); ++it) {
        EXPECT_EQ(*it, static_cast<LPARAM>(WM_LBUTTONDOWN)) << "only left clicks before the right one";
    }

    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, kExitCommand, L"退出");
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    SetForegroundWindow(hWnd);
    UiTest::AnswerNextMenu(kExitCommand);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, cursor.x, cursor.y, 0, hWnd, nullptr), static_cast<int>(kExitCommand));
    UiTest::AnswerNextMenu(0);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, cursor.x, cursor.y, 0, hWnd, nullptr), 0) << "dismissed";
    DestroyMenu(menu);

    tray.Hide();
    EXPECT_FALSE(tray.IsVisible());
    EXPECT_FALSE(tray.GetIconRect(&icon));
}

}  // namespace
