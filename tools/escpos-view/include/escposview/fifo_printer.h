#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "escposview/job_log.h"

namespace qv::escposview {

// Stands in for the USB receipt printer: reads a FIFO, where one job is what
// a writer sends between opening and closing it (an open and close with no
// bytes is an empty job). Writers that overlap, or one that opens before the
// previous one's bytes were read, make a single job; an empty session in the
// instant the previous job ends can go unseen. Reads on its own thread.
class FifoPrinter {
public:
    // Reads the FIFO at `path`, making it (mode 0600) when nothing is there;
    // throws std::system_error when it cannot, or when `path` is no FIFO.
    // Writers can open the FIFO as soon as this returns.
    explicit FifoPrinter(std::string path);
    ~FifoPrinter();
    FifoPrinter(const FifoPrinter&) = delete;
    FifoPrinter& operator=(const FifoPrinter&) = delete;

    // Stops reading and joins the thread; a job still open is dropped. Also
    // removes the FIFO if this object made it. Call from the owning thread.
    void Stop();

    const std::string& Path() const { return path_; }

    std::vector<Job> Jobs() const;
    std::size_t JobCount() const;
    bool WaitForJobs(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    void ReadLoop();
    int OpenReader() const;

    std::string path_;
    bool made_fifo_ = false;
    int fifo_fd_ = -1;
    int stop_fd_ = -1;
    JobLog log_;
    std::thread thread_;
};

}  // namespace qv::escposview
