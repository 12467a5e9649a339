// The real program started twice for the same user: the second start brings
// the first forward and exits, and a copy that was killed does not block the next.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_base_dir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

const char kBroughtForward[] = "another copy is already running: brought it forward, exiting";
const char kAsked[] = "another start asked for this window";
const char kLoginShown[] = "login window shown";

class ProgramStarts : public ::testing::Test {
protected:
    void SetUp() override {
        // The program keeps its log and database beside itself: run a link of
        // it from a directory of the test's own.
        namespace fs = std::filesystem;
        fs::create_directories(m_dir);
        std::error_code ec;
        fs::create_hard_link(QV_BIN_DIR "/quorvin-pos", m_dir + "/quorvin-pos", ec);
        if (ec) fs::copy_file(QV_BIN_DIR "/quorvin-pos", m_dir + "/quorvin-pos");
        fs::create_directory_symlink(QV_BIN_DIR "/skin", m_dir + "/skin");
        // Nothing may leave this machine, whatever the login window does.
        setenv("QV_OLD_BASE_URL", "https://127.0.0.1:9/pos", 1);
        setenv("QV_NEW_BASE_URL", "https://127.0.0.1:9/pos", 1);
        setenv("QV_PUSH_HOST", "127.0.0.1", 1);
    }

    void TearDown() override {
        for (pid_t pid : m_running) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        unsetenv("QV_OLD_BASE_URL");
        unsetenv("QV_NEW_BASE_URL");
        unsetenv("QV_PUSH_HOST");
    }

    pid_t Start() {
        const std::string program = m_dir + "/quorvin-pos";
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        m_running.push_back(pid);
        return pid;
    }

    // The exit status, or -1 when the program still runs after `limit`.
    int WaitExit(pid_t pid, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(20ms);
        }
        Forget(pid);
        return status;
    }

    void Kill(pid_t pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        Forget(pid);
    }

    int Count(const std::string& needle) const {
        const std::string log = ReadFileText(m_dir + "/log/pos.log");
        int count = 0;
        for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++count;
        return count;
    }

    bool WaitForCount(const std::string& needle, int count, std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Count(needle) < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
        return Count(needle) == count;
    }

    TempBaseDir m_base;
    std::string m_dir = m_base.File("app");

private:
    void Forget(pid_t pid) {
        for (auto it = m_running.begin(); it != m_running.end(); ++it) {
            if (*it == pid) {
                m_running.erase(it);
                return;
            }
        }
    }

    std::vector<pid_t> m_running;
};

TEST_F(ProgramStarts, ASecondStartBringsTheFirstForwardAndExits) {
    const pid_t first = Start();
    ASSERT_TRUE(WaitForCount(kLoginShown, 1, 30s));
    const int databases = Count("Opened database successfully");

    const int status = WaitExit(Start(), 30s);
    ASSERT_NE(status, -1) << "the second start is still running";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Count(kBroughtForward), 1);
    EXPECT_TRUE(WaitForCount(kAsked, 1, 10s));
    // It ended before loading anything or showing a window, so before any sign-in.
    EXPECT_EQ(Count("Opened database successfully"), databases);
    EXPECT_EQ(Count(kLoginShown), 1);
    EXPECT_EQ(WaitExit(first, 0ms), -1) << "the first copy runs on";
}

TEST_F(ProgramStarts, AKilledCopyDoesNotBlockTheNextStart) {
    const pid_t killed = Start();
    ASSERT_TRUE(WaitForCount(kLoginShown, 1, 30s));
    Kill(killed);

    const pid_t next = Start();
    ASSERT_TRUE(WaitForCount(kLoginShown, 2, 30s)) << "the next start runs";
    const int status = WaitExit(Start(), 30s);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Count(kBroughtForward), 1);
    EXPECT_TRUE(WaitForCount(kAsked, 1, 10s)) << "the new copy listens where the killed one did";
    EXPECT_EQ(WaitExit(next, 0ms), -1);
}

// What another local user could read of the shop: nothing in db/ or log/,
// even where an earlier version left them open; and a client pointed at
// other servers says so in its log.
TEST_F(ProgramStarts, KeepsItsFilesPrivateAndNamesItsServerOverrides) {
    namespace fs = std::filesystem;
    fs::create_directories(m_dir + "/log");
    ::chmod((m_dir + "/log").c_str(), 0755);
    const pid_t running = Start();
    ASSERT_TRUE(WaitForCount(kLoginShown, 1, 30s));
    for (const std::string& dir : {m_dir + "/db", m_dir + "/log"}) {
        SCOPED_TRACE(dir);
        EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
        for (const fs::directory_entry& file : fs::directory_iterator(dir)) {
            EXPECT_EQ(file.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
                << file.path();
        }
    }
    EXPECT_EQ(Count("warning: QV_OLD_BASE_URL=https://127.0.0.1:9/pos replaces"), 1);
    EXPECT_EQ(Count("warning: QV_PUSH_HOST=127.0.0.1 replaces"), 1);
    Kill(running);
}

}  // namespace
