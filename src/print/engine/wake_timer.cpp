#include "print/engine/wake_timer.h"

#include <utility>

WakeTimer::WakeTimer(std::function<void()> ring) : m_ring(std::move(ring)), m_thread(&WakeTimer::Run, this) {}

WakeTimer::~WakeTimer() { Stop(); }

void WakeTimer::Set(TimePoint when) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_when = when;
    }
    m_cv.notify_one();
}

void WakeTimer::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_cv.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

void WakeTimer::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        if (m_when == TimePoint::max()) {
            m_cv.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < m_when) {
            m_cv.wait_until(lock, m_when);
            continue;
        }
        m_when = TimePoint::max();
        // Rung without the lock: the ring posts to the engine, which may set
        // the next time from its own thread meanwhile.
        lock.unlock();
        m_ring();
        lock.lock();
    }
}
