// The session autostart entry: where it goes, that it is a valid entry, and
// that a desktop launcher really starts the program from it whatever its path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/os/autostart.h"
#include "support/temp_base_dir.h"

namespace {

// Points XDG_CONFIG_HOME and HOME at a temporary directory for one test.
class AutostartTest : public ::testing::Test {
protected:
    // Saves both variables before changing them; the destructor puts them back, so later tests in
    // the same process see the real environment.
    AutostartTest() {
        for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty string, because
            // the two are restored differently. The value is copied, since setenv may invalidate
            // the pointer from getenv.
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("XDG_CONFIG_HOME", (base.path() + "/config").c_str(), 1);
        setenv("HOME", (base.path() + "/home").c_str(), 1);
    }
    ~AutostartTest() override {
        for (const auto& [name, value] : m_saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

    // A program at `dir` that leaves a mark when it runs.
    std::string MarkingProgram(const std::string& dir) {
        std::filesystem::create_directories(dir);
        // The blank in the file name means that even a plain directory gives a path the entry has
        // to quote.
        const std::string program = dir + "/quorvin pos";
        // The script names only the mark, never its own directory, so the odd characters under
        // test cannot break the script itself.
        std::ofstream(program) << "#!/bin/sh\ntouch '" << Mark() << "'\n";
        ::chmod(program.c_str(), 0755);
        return program;
    }
    std::string Mark() const { return base.path() + "/started"; }

    // The result is 0 only when the command ran and succeeded; a tool that is not installed also
    // gives a nonzero value and fails the check.
    static int Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }
    // Wraps text in single quotes for the shell. A quote inside closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    static std::string Quoted(const std::string& text) {
        std::string quoted = "'";
        for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    TempBaseDir base;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(AutostartTest, WritesAValidEntryAndRemovesIt) {
    std::string error;
    ASSERT_TRUE(qv::os::WriteAutostartEntry("quorvin-pos", "Quorvin收银软件", "/opt/quorvin/quorvin-pos", error)) << error;
    const std::string path = base.path() + "/config/autostart/quorvin-pos.desktop";
    EXPECT_EQ(qv::os::AutostartEntryPath("quorvin-pos"), path);
    const std::string text = ReadFileText(path);
    // The line breaks on both sides make sure that the key starts its line and that nothing
    // follows the value.
    EXPECT_NE(text.find("\nName=Quorvin收银软件\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nExec=\"/opt/quorvin/quorvin-pos\"\n"), std::string::npos) << text;
    EXPECT_EQ(Run("desktop-file-validate " + Quoted(path)), 0) << text;

    EXPECT_TRUE(qv::os::RemoveAutostartEntry("quorvin-pos"));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(qv::os::RemoveAutostartEntry("quorvin-pos")) << "nothing left to remove is no failure";
}

TEST_F(AutostartTest, WithoutXdgConfigHomeTheEntryGoesUnderHome) {
    // HOME still points into the temporary directory, so the fallback does not touch the real
    // user's entries.
    unsetenv("XDG_CONFIG_HOME");
    std::string error;
    ASSERT_TRUE(qv::os::WriteAutostartEntry("quorvin-pos", "Quorvin收银软件", "/usr/bin/true", error)) << error;
    EXPECT_TRUE(std::filesystem::exists(base.path() + "/home/.config/autostart/quorvin-pos.desktop"));
}

TEST_F(AutostartTest, ALauncherStartsTheProgramWhateverItsPath) {
    // Each path holds characters with a meaning in quoted Exec values or in a shell: blanks, a
    // double quote, a backtick, a dollar sign and a backslash. $HOME must stay literal text
    // although the variable is set.
    const std::string dirs[] = {
        "/with space/收银 软件",
        "/quote\"back`tick",
        "/dollar$HOME and \\backslash",
    };
    for (const std::string& dir : dirs) {
        // A mark left by the round before would make this one pass without any start.
        std::filesystem::remove(Mark());
        const std::string program = MarkingProgram(base.path() + dir);
        std::string error;
        ASSERT_TRUE(qv::os::WriteAutostartEntry("quorvin-pos", "Quorvin收银软件", program, error)) << error;
        const std::string entry = qv::os::AutostartEntryPath("quorvin-pos");
        EXPECT_EQ(Run("desktop-file-validate " + Quoted(entry)), 0) << ReadFileText(entry);
        EXPECT_EQ(Run("gio launch " + Quoted(entry)), 0) << ReadFileText(entry);
        bool started = false;
        // The launcher may return before the program has run, so the mark is polled up to 100
        // times, 20 ms apart: about 2 seconds before the start counts as failed.
        for (int i = 0; i < 100 && !started; ++i) {
            started = std::filesystem::exists(Mark());
            if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(started) << dir << "\n" << ReadFileText(entry);
    }
}

TEST_F(AutostartTest, ReportsWhyTheEntryCannotBeWritten) {
    // The configuration "directory" is a file: nothing can be created below it.
    std::ofstream(base.path() + "/config") << "";
    std::string error;
    EXPECT_FALSE(qv::os::WriteAutostartEntry("quorvin-pos", "Quorvin收银软件", "/usr/bin/true", error));
    EXPECT_NE(error.find("autostart"), std::string::npos) << error;

    // Paths no desktop entry can hold: refused with a reason, no file left behind.
    setenv("XDG_CONFIG_HOME", (base.path() + "/ok").c_str(), 1);
    // In turn: a line break, GBK bytes that are not valid UTF-8, a UTF-8 sequence cut after its
    // lead byte, and a percent sign, which begins a field code in Exec.
    for (const std::string program : {"/opt/a\nb", "/opt/gbk\xca\xd5\xd2\xf8/pos", "/opt/cut\xe6", "/opt/100%/pos"}) {
        SCOPED_TRACE(program);
        // Cleared so that a reason left by the previous path cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(qv::os::WriteAutostartEntry("quorvin-pos", "Quorvin收银软件", program, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(std::filesystem::exists(qv::os::AutostartEntryPath("quorvin-pos")));
    }
}

}  // namespace
