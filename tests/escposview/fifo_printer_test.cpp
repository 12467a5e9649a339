/*
 * Exercises a printer fed through a named pipe, checking how writer sessions become jobs, who owns
 * the pipe's path and what a stop does to unfinished input, and then checks the splitting of a job
 * at its cut commands. The fixture makes a fresh directory but not the pipe, so each test decides
 * whether the path starts out missing, as a FIFO or as a regular file. Jobs arrive asynchronously,
 * so the tests wait for a job count before they read the list.
 */
#include "escposview/fifo_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace qv::escposview {
namespace {

using std::chrono::milliseconds;
constexpr milliseconds kWait{5000};

class FifoPrinterTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/escposview-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/usb";
    }
    void TearDown() override {
        ::unlink(path_.c_str());
        ::rmdir(dir_.c_str());
    }

    // Opens, writes and closes, as the receipt worker does with its port.
    void WriteJob(const std::string& bytes) {
        // A write-only open of a FIFO blocks until some reader has it open, so this line also
        // waits for the printer.
        const int fd = ::open(path_.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // The descriptor is blocking, so a job larger than the pipe's buffer returns here after
        // the printer has drained most of it.
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }

    std::string dir_;
    std::string path_;
};

TEST_F(FifoPrinterTest, EachWriterSessionIsOneJob) {
    FifoPrinter printer(path_);
    // The literal is split because the f of "first" is a hex digit and would otherwise join the
    // \x40 escape.
    WriteJob("\x1b\x40" "first\n");
    // Waiting between sessions keeps two writers from overlapping, which would give the reader one
    // stream with no end of file in between.
    ASSERT_TRUE(printer.WaitForJobs(1, kWait));
    WriteJob("");
    ASSERT_TRUE(printer.WaitForJobs(2, kWait));
    const std::string big(200000, 'r');  // more than the pipe holds
    WriteJob(big);
    ASSERT_TRUE(printer.WaitForJobs(3, kWait));

    const std::vector<Job> jobs = printer.Jobs();
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0].bytes, "\x1b\x40" "first\n");
    EXPECT_EQ(jobs[1].bytes, "");
    EXPECT_EQ(jobs[2].bytes, big);
}

TEST_F(FifoPrinterTest, RemovesOnlyTheFifoItMade) {
    {
        FifoPrinter printer(path_);
        struct stat st {};
        ASSERT_EQ(::stat(path_.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    EXPECT_NE(::access(path_.c_str(), F_OK), 0);

    // This time the FIFO exists before the printer, so it must outlive it.
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    {
        FifoPrinter printer(path_);
        WriteJob("x");
        ASSERT_TRUE(printer.WaitForJobs(1, kWait));
    }
    EXPECT_EQ(::access(path_.c_str(), F_OK), 0);
}

TEST_F(FifoPrinterTest, RefusesAPathThatIsNoFifo) {
    std::ofstream(path_) << "a regular file";
    EXPECT_THROW(FifoPrinter printer(path_), std::system_error);
    EXPECT_THROW(FifoPrinter printer(dir_ + "/missing/usb"), std::system_error);
}

TEST_F(FifoPrinterTest, StopDropsAnOpenJob) {
    FifoPrinter printer(path_);
    const int fd = ::open(path_.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "half", 4), 4);
    // Stopped while the writer still holds the pipe open, so no end of file has completed the job.
    printer.Stop();
    ::close(fd);
    EXPECT_EQ(printer.JobCount(), 0u);
}

}  // namespace
}  // namespace qv::escposview

namespace {

TEST(SplitAtCuts, PartsAJobAfterEachCut) {
    using qv::escposview::Job;
    using qv::escposview::JobEnd;
    // The explicit length keeps the final NUL byte, which a plain C string would lose.
    const std::string cut("\x1d\x56\x41\x00", 4);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> pieces;
    };
    // A cut at the very end adds no empty piece, so the first case gives two pieces, not three.
    // Empty input still gives one, which keeps back() below valid.
    const Case cases[] = {
        {"two receipts back to back", "a" + cut + "b" + cut, {"a" + cut, "b" + cut}},
        {"a receipt cut short after one", "a" + cut + "b", {"a" + cut, "b"}},
        {"no cut", "ab", {"ab"}},
        {"empty", "", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Job> pieces = qv::escposview::SplitAtCuts(Job{c.bytes, JobEnd::kBroken});
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(pieces[i].bytes, c.pieces[i]);
        // Only the last piece can be cut short.
        EXPECT_EQ(pieces.back().end, JobEnd::kBroken);
    }
}

}  // namespace
