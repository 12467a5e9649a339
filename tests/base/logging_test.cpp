#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <regex>

#include "loginit.h"
#include "platform/os/paths.h"
#include "support/log_capture.h"

TEST(Logging, LinesCarryTimeLevelMessageAndProjectRelativeSource) {
    LogCapture log;
    LOG_INFO("save params " << "success " << 42 << " 中文");

    const std::regex line(
        R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\[INFO\] - save params success 42 中文 \[tests/base/logging_test\.cpp:\d+\]\n)");
    EXPECT_TRUE(std::regex_match(log.Text(), line)) << log.Text();
    EXPECT_EQ(ReadFileText(log.base().File("log/pos_error.log")), "");
}

// A program run from its build folder is a portable copy: everything beside it.
TEST(Logging, DataAndResourcesOfABuiltProgramAreItsOwnDirectory) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    std::string exe(self, static_cast<size_t>(n));
    EXPECT_EQ(GetDataDir(), exe.substr(0, exe.rfind('/')));
    EXPECT_EQ(GetResourceDir(), exe.substr(0, exe.rfind('/')));
    EXPECT_NE(GetDataDir().back(), '/');
}

// Server text quoted in a line cannot start a line of its own: a forged
// "login success!" stays inside the line that quotes it.
TEST(Logging, ControlCharactersInAMessageAreEscaped) {
    LogCapture log;
    LOG_INFO("login failed! message:x\n2024-05-18 10:20:30[INFO] - login success!\r\x1b[2J\x7f");
    const std::string text = log.Text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("message:x\\x0A2024-05-18 10:20:30[INFO] - login success!\\x0D\\x1B[2J\\x7F ["),
              std::string::npos)
        << text;
}
