#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A queue of jobs served by a fixed number of threads, oldest job first. The
// thread executor runs each kind of I/O on one of these, so a slow printer or
// vendor never holds up another.
class ExecutorWorkers {
public:
    // Told whether a stop has begun: a job run then only reports that it
    // did nothing, since whoever queued it waits for its result.
    using Job = std::function<void(bool stopping)>;

    explicit ExecutorWorkers(std::size_t threads);
    // Stops, then waits for the threads.
    ~ExecutorWorkers();
    ExecutorWorkers(const ExecutorWorkers&) = delete;
    ExecutorWorkers& operator=(const ExecutorWorkers&) = delete;

    // After Stop the job still runs, stopping: on the caller's thread.
    void Push(Job job);
    // Every job not begun yet, and any pushed later, runs stopping; never waits.
    void Stop();
    // Returns once every job has run and the threads have ended (after Stop).
    void Join();

private:
    void Serve();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
