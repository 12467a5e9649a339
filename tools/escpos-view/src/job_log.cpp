/*
 * Keeps ended jobs under one mutex for writers and waiters on different threads, and separately
 * parts a job at its paper cuts.
 */
#include "escposview/job_log.h"

namespace qv::escposview {

std::vector<Job> SplitAtCuts(const Job& job) {
    // The length is given because the command ends in a zero byte, which would otherwise end the
    // string early.
    static const std::string kCut("\x1d\x56\x41\x00", 4);
    std::vector<Job> pieces;
    std::size_t begin = 0;
    for (std::size_t cut; (cut = job.bytes.find(kCut, begin)) != std::string::npos;) {
        pieces.push_back(Job{job.bytes.substr(begin, cut + kCut.size() - begin), JobEnd::kSenderClosed});
        begin = cut + kCut.size();
    }
    // With one byte before a cut and one after, the pieces are 5 bytes and 1 byte; an empty job
    // still gives one empty piece.
    if (begin < job.bytes.size() || pieces.empty()) pieces.push_back(Job{job.bytes.substr(begin), job.end});
    pieces.back().end = job.end;
    return pieces;
}

void JobLog::Add(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    added_.notify_all();
}

std::vector<Job> JobLog::Jobs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_;
}

std::size_t JobLog::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size();
}

bool JobLog::WaitForJobs(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return added_.wait_for(lock, timeout, [&] { return jobs_.size() >= count; });
}

}  // namespace qv::escposview
