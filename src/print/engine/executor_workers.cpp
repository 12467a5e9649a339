/*
 * Runs queued jobs on threads that sleep on one condition variable until a job or a stop comes.
 * Each job runs with the mutex released, so a job may itself call Push.
 */
#include "print/engine/executor_workers.h"

#include <utility>

ExecutorWorkers::ExecutorWorkers(std::size_t threads) {
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back(&ExecutorWorkers::Serve, this);
}

ExecutorWorkers::~ExecutorWorkers() {
    // Stop must come first: without it idle threads would never wake to end, and Join would not
    // return.
    Stop();
    Join();
}

void ExecutorWorkers::Push(Job job) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stopping) {
            m_jobs.push_back(std::move(job));
            m_cv.notify_one();
            return;
        }
    }
    // The threads may have ended already.
    job(true);
}

void ExecutorWorkers::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_cv.notify_all();
}

void ExecutorWorkers::Join() {
    for (std::thread& thread : m_threads) {
        if (thread.joinable()) thread.join();
    }
}

void ExecutorWorkers::Serve() {
    for (;;) {
        Job job;
        bool stopping;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Empty after the wait means a stop, so a thread ends only once the queue is drained.
            if (m_jobs.empty()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            stopping = m_stopping;
        }
        job(stopping);
    }
}
