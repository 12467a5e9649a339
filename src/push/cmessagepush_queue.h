#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

// The dispatcher's job queues: each is a deque with its own mutex and
// condition variable. The mutex is held only to push, take or clear.

template <typename T>
void PushJob(std::deque<T>& queue, std::mutex& mutex, std::condition_variable& cv, T job) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(job));
    }
    cv.notify_one();
}

// Moves the front job into `job`, waiting for one to arrive; a stop ends the
// wait at once. False when the worker is to stop.
template <typename T>
bool TakeJob(std::deque<T>& queue, std::mutex& mutex, std::condition_variable& cv,
             const std::atomic<bool>& running, T& job) {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return !queue.empty() || !running; });
    if (queue.empty() || !running) return false;
    job = std::move(queue.front());
    queue.pop_front();
    return true;
}

// Wakes the queue's worker so that it sees a stop; empties the queue first
// when `drop_jobs`. Taking the lock orders the wake-up after a worker that
// is about to wait has started waiting.
template <typename T>
void WakeQueue(std::deque<T>& queue, std::mutex& mutex, std::condition_variable& cv,
               bool drop_jobs) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (drop_jobs) queue.clear();
    }
    cv.notify_all();
}
