#include "escposview/job_log.h"

namespace qv::escposview {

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
