#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Test pages printed on workers, each on its own thread (a kitchen printer
// that does not answer takes seconds). A finished job's outcome is kept
// under its ticket and the window's thread is told through the post-back
// function. Workers are joined, never detached: none may outlive what it
// prints with. Knows nothing of the UI toolkit: a window is an opaque key.
class TestPrintPool {
public:
    using Window = const void*;
    // Asks the window's thread to take the outcome of `ticket`; called on a worker.
    using PostBack = std::function<void(Window window, unsigned ticket)>;

    explicit TestPrintPool(PostBack post_back);
    ~TestPrintPool();
    TestPrintPool(const TestPrintPool&) = delete;
    TestPrintPool& operator=(const TestPrintPool&) = delete;

    // Runs `job` on a worker and returns its ticket.
    unsigned Start(Window window, std::function<std::string()> job);
    // The outcome of the finished job `ticket`, handed out once; empty when unknown.
    std::string TakeOutcome(unsigned ticket);
    // Waits until every job has ended.
    void WaitAll();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void ReapLocked();

    const PostBack m_post_back;
    std::mutex m_mutex;
    std::vector<Worker> m_workers;
    unsigned m_next = 0;
    std::mutex m_outcomes_mutex;
    std::map<unsigned, std::string> m_outcomes;
};
