#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/os/sound.h"

// Stands in for the desktop's sound service: records what it was asked to
// play and when, and can fail every play as a machine without a sound device does.
class RecordingSound : public qv::os::SoundPlayer {
public:
    struct Play {
        std::string path;
        std::chrono::steady_clock::time_point at;
    };

    explicit RecordingSound(bool fail = false) : m_fail(fail) {}

    bool PlayFileAsync(const std::string& wav_path, std::string& error) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_plays.push_back({wav_path, std::chrono::steady_clock::now()});
        }
        m_changed.notify_all();
        if (m_fail) error = "Not available";
        return !m_fail;
    }

    std::vector<Play> Plays() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_plays;
    }

    bool WaitForPlays(std::size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_plays.size() >= count; });
    }

private:
    const bool m_fail;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Play> m_plays;
};
