#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

// What a worker posts back, kept until the test, standing in for the UI
// thread, runs it.
class PostedQueue {
public:
    void Post(std::function<void()> message) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(std::move(message));
        }
        m_posted.notify_all();
    }

    // Runs the messages posted so far, waiting up to `timeout` for the first;
    // the number run.
    int RunPosted(std::chrono::milliseconds timeout) {
        std::deque<std::function<void()>> messages;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_posted.wait_for(lock, timeout, [this] { return !m_messages.empty(); });
            messages.swap(m_messages);
        }
        for (auto& message : messages) message();
        return static_cast<int>(messages.size());
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_messages;
};

// A one-shot gate a worker waits at until the test opens it.
class Gate {
public:
    void Open() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    void Pass() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};
