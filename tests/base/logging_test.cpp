#include <gtest/gtest.h>

#include <unistd.h>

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

TEST(Logging, ModuleDirIsTheExecutablesDirectory) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    std::string exe(self, static_cast<size_t>(n));
    EXPECT_EQ(GetModuleDir(), exe.substr(0, exe.rfind('/')));
    EXPECT_NE(GetModuleDir().back(), '/');
}
