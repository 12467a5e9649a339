#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/os/sound.h"

// The new-order alert as the client plays it: at the shop's volume, each
// outcome handed to `on_played` on the playing thread, so that the window can
// mark a sound that stopped working and ring the display's bell instead.
class AlertSound : public qv::os::SoundPlayer {
public:
    using Played = std::function<void(bool ok)>;

    AlertSound(std::shared_ptr<qv::os::SoundPlayer> device, std::function<int()> volume, Played on_played);

    bool PlayFileAsync(const std::string& wav_path, std::string& error) override;
    // Why the last play failed, in the cashier's words; empty after a success.
    std::wstring LastFailure() const;

private:
    const std::shared_ptr<qv::os::SoundPlayer> m_device;
    const std::function<int()> m_volume;
    const Played m_onPlayed;
    mutable std::mutex m_mutex;
    std::wstring m_lastFailure;
};

// The sound service's reason in the cashier's words.
std::wstring SoundFailureText(const std::string& reason);
