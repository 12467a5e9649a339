/*
 * Plays alert sounds through libcanberra, with one player shared by the whole process. A play
 * turns the volume into decibels, creates the context on first use, asks for the file and, when
 * that is refused, for the theme's bell. The mutex covers all of this, so two threads never both
 * create the context.
 */
#include "platform/os/sound.h"

#include <canberra.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace qv::os {
namespace {

// When the file cannot be played: the plain bell every sound theme has.
const char* const kFallbackEvent = "bell";

// The service takes a level in decibels against the file's own.
std::string Decibels(int volume_percent) {
    char text[16];
    // 50 gives "-6.0", 10 gives "-20.0", and 100 or more gives "0.0", so a sound is not raised
    // above its own level. Zero has no logarithm: callers pass at least 1.
    std::snprintf(text, sizeof(text), "%.1f", 20.0 * std::log10(std::min(volume_percent, 100) / 100.0));
    return text;
}

class CanberraSoundPlayer : public SoundPlayer {
public:
    ~CanberraSoundPlayer() override {
        if (m_context) ca_context_destroy(m_context);
    }

    // ca_context_play hands the sound to the backend's own thread and returns.
    bool PlayFileAsync(const std::string& wav_path, std::string& error) override {
        return PlayFileAsync(wav_path, 100, error);
    }

    bool PlayFileAsync(const std::string& wav_path, int volume_percent, std::string& error) override {
        // Silence counts as success: no context is made and `error` stays as it was.
        if (volume_percent <= 0) return true;
        const std::string volume = Decibels(volume_percent);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_context) {
            const int created = ca_context_create(&m_context);
            if (created != CA_SUCCESS) {
                // Left null so that the next play tries to create it again.
                m_context = nullptr;
                error = ca_strerror(created);
                return false;
            }
        }
        int result = ca_context_play(m_context, 0, CA_PROP_MEDIA_FILENAME, wav_path.c_str(), CA_PROP_MEDIA_ROLE,
                                     "event", CA_PROP_CANBERRA_VOLUME, volume.c_str(), nullptr);
        if (result == CA_SUCCESS) return true;
        // Stays set even when the bell then plays: go by the return value, not by `error`.
        error = ca_strerror(result);
        result = ca_context_play(m_context, 0, CA_PROP_EVENT_ID, kFallbackEvent, CA_PROP_CANBERRA_VOLUME,
                                 volume.c_str(), nullptr);
        if (result == CA_SUCCESS) return true;
        error += std::string(", bell: ") + ca_strerror(result);
        return false;
    }

private:
    std::mutex m_mutex;
    ca_context* m_context = nullptr;
};

}  // namespace

std::shared_ptr<SoundPlayer> DesktopSoundPlayer() {
    static const std::shared_ptr<SoundPlayer> player = std::make_shared<CanberraSoundPlayer>();
    return player;
}

}  // namespace qv::os
