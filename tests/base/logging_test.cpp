#include <gtest/gtest.h>

#include <unistd.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "base/loginit.h"
#include "base/logtext.h"
#include "platform/os/paths.h"
#include "support/log_capture.h"
#include "support/temp_base_dir.h"

TEST(Logging, LinesCarryTimeLevelMessageAndProjectRelativeSource) {
    LogCapture log;
    LOG_INFO("save params " << "success " << 42 << " 中文");

    const std::regex line(
        R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\[INFO\] - save params success 42 中文 \[tests/base/logging_test\.cpp:\d+\]\n)");
    EXPECT_TRUE(std::regex_match(log.Text(), line)) << log.Text();
    EXPECT_FALSE(std::filesystem::exists(log.base().File("log/pos_error.log"))) << "a file nothing writes to";

    // As a compiler cache that rewrites paths relative to the build folder names it.
    PlatformLogLine("../../src/print/engine/cprintspool.cpp", 7, "relative");
    EXPECT_NE(log.Text().find("relative [src/print/engine/cprintspool.cpp:7]"), std::string::npos) << log.Text();
}

// The log's disk use is bounded by its limits: files roll at the size and
// only the set number of them is kept. (The logging library rolls no
// smaller than 200 KiB.)
TEST(Logging, FilesRollAtTheSizeAndOnlyTheSetNumberIsKept) {
    TempBaseDir base;
    const LogLimits limits{200 * 1024, 3};
    {
        CLogInit log;
        log.Init(limits);
        const std::string filler(200, 'x');
        for (int i = 0; i < 5000; ++i) LOG_INFO(filler << i);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(base.File("log"))) {
        names.push_back(entry.path().filename().string());
        // A file rolls once a line has taken it past the size.
        EXPECT_LE(entry.file_size(), static_cast<std::uintmax_t>(limits.file_bytes) + 300) << names.back();
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"pos.log", "pos.log.1", "pos.log.2"}));
    EXPECT_NE(ReadFileText(base.File("log/pos.log")).find("xx4999 ["), std::string::npos) << "the newest line kept";
}

TEST(Logging, LimitsComeFromTheEnvironmentWhenTheyAreWholeNumbersInRange) {
    struct Case {
        const char* file_mib;
        const char* files;
        long want_bytes;
        int want_files;
        bool ignored;
    };
    const Case cases[] = {
        {nullptr, nullptr, 20L << 20, 10, false},
        {"50", "3", 50L << 20, 3, false},
        {"1024", "100", 1024L << 20, 100, false},
        {"0", "101", 20L << 20, 10, true},
        {"-5", "2x", 20L << 20, 10, true},
        {"9999999999999", " 4", 20L << 20, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file_mib ? c.file_mib : "unset") + " / " + (c.files ? c.files : "unset"));
        if (c.file_mib) setenv("QV_LOG_FILE_MIB", c.file_mib, 1); else unsetenv("QV_LOG_FILE_MIB");
        if (c.files) setenv("QV_LOG_FILES", c.files, 1); else unsetenv("QV_LOG_FILES");
        std::string ignored;
        const LogLimits limits = LogLimitsFromEnvironment(ignored);
        EXPECT_EQ(limits.file_bytes, c.want_bytes);
        EXPECT_EQ(limits.files, c.want_files);
        EXPECT_EQ(!ignored.empty(), c.ignored) << ignored;
    }
    unsetenv("QV_LOG_FILE_MIB");
    unsetenv("QV_LOG_FILES");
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

// What a viewer may split a line on or reorder it by: C1 controls (NEL),
// the line and paragraph separators and the bidi controls.
TEST(Logging, LineBreakingAndReorderingCharactersAreEscaped) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"a\u0085b", "a\\u{85}b"},   {"a\u009Bb", "a\\u{9B}b"},   {"a\u2028b", "a\\u{2028}b"},
        {"a\u2029b", "a\\u{2029}b"}, {"a\u202Eb", "a\\u{202E}b"}, {"a\u202Ab", "a\\u{202A}b"},
        {"a\u2066b", "a\\u{2066}b"}, {"a\u2069b", "a\\u{2069}b"}, {"订单\u00A0已确认", "订单\u00A0已确认"},
        {"bad \xC2 byte", "bad \xC2 byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(EscapeForLog(c.text), c.escaped);
    }
}
