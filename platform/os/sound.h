#pragma once
#include <memory>
#include <string>

namespace qv::os {

// Plays short alert sounds without waiting for them to end.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Starts playing the WAV file, or the desktop's default new-message sound
    // when the file cannot be played, and returns at once. False, with the
    // reason in `error`, when neither could be started (no sound device).
    virtual bool PlayFileAsync(const std::string& wav_path, std::string& error) = 0;
};

// The desktop's sound service (libcanberra), one for the whole process.
std::shared_ptr<SoundPlayer> DesktopSoundPlayer();

}  // namespace qv::os
