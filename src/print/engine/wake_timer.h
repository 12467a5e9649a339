#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// One thread that calls `ring` once when the time set last comes; setting
// another time replaces it, and the steady clock's max sets none.
class WakeTimer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit WakeTimer(std::function<void()> ring);
    ~WakeTimer();
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;

    void Set(TimePoint when);
    // No ring from now on; returns once the thread has ended.
    void Stop();

private:
    void Run();

    const std::function<void()> m_ring;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    TimePoint m_when = TimePoint::max();
    bool m_stopping = false;
    std::thread m_thread;
};
