#pragma once
#include <memory>
#include <string>

namespace qv::os {

// Plays short alert sounds without waiting for them to end.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Starts playing the WAV file, or the desktop's bell event sound when the
    // file cannot be played, and returns at once. False, with the reason in
    // `error`, when neither could be started (no sound device).
    virtual bool PlayFileAsync(const std::string& wav_path, std::string& error) = 0;

    // The same at `volume_percent` of the file's own level (0 plays nothing).
    virtual bool PlayFileAsync(const std::string& wav_path, int volume_percent, std::string& error) {
        if (volume_percent <= 0) return true;
        return PlayFileAsync(wav_path, error);
    }
};

// The desktop's sound service (libcanberra), one for the whole process.
std::shared_ptr<SoundPlayer> DesktopSoundPlayer();

}  // namespace qv::os
