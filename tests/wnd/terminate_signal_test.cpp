// SIGTERM (a desktop logging out, a service manager) ends the real program
// through the same path as quitting: exit code 0 and a closed log.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <thread>

#include "support/temp_base_dir.h"

namespace {

namespace fs = std::filesystem;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(TerminateSignalTest, EndsTheProgramLikeQuitting) {
    // The program keeps its log beside itself: run a copy in a directory of its own.
    TempBaseDir base;
    const fs::path dir = base.File("");
    fs::copy_file(fs::path(QV_BIN_DIR) / "quorvin-pos", dir / "quorvin-pos");
    fs::create_directory_symlink(fs::path(QV_BIN_DIR) / "skin", dir / "skin");
    const std::string program = (dir / "quorvin-pos").string();
    const std::string logFile = base.File("log/pos.log");

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const bool shown = WaitUntil([&] { return ReadFileText(logFile).find("login window shown") != std::string::npos; },
                                 std::chrono::seconds(20));
    EXPECT_TRUE(shown) << ReadFileText(logFile);
    kill(pid, SIGTERM);
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(20));
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string log = ReadFileText(logFile);
    EXPECT_NE(log.find("termination requested, quitting"), std::string::npos) << log;
    EXPECT_NE(log.find("program exits"), std::string::npos) << log;
}

}  // namespace
