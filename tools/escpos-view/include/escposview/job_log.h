#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace qv::escposview {

enum class JobEnd {
    kSenderClosed,   // the sender closed its end: a complete job
    kPrinterClosed,  // the emulated printer closed the connection mid-job
    kBroken,         // the connection failed, e.g. reset by the sender
};

// The bytes one sender wrote between opening and closing the printer.
struct Job {
    std::string bytes;
    JobEnd end = JobEnd::kSenderClosed;
};

// The job cut into one piece per paper cut (GS V 65 0), each ending with its
// cut; bytes after the last cut make a last piece. Receipts written back to
// back through a FIFO arrive as one job; this parts them again.
std::vector<Job> SplitAtCuts(const Job& job);

// Ended jobs in the order they ended; every member is safe from any thread.
class JobLog {
public:
    void Add(Job job);
    std::vector<Job> Jobs() const;
    std::size_t Count() const;
    // Blocks until at least `count` jobs have ended; false when `timeout`
    // passes first.
    bool WaitForJobs(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<Job> jobs_;
};

}  // namespace qv::escposview
