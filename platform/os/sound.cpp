#include "platform/os/sound.h"

#include <canberra.h>

#include <mutex>

namespace qv::os {
namespace {

// Fallbacks when the file cannot be played: the freedesktop sound theme's
// new-message event, then the plain bell every theme has.
const char* const kFallbackEvents[] = {"message-new-instant", "bell"};

class CanberraSoundPlayer : public SoundPlayer {
public:
    ~CanberraSoundPlayer() override {
        if (m_context) ca_context_destroy(m_context);
    }

    // ca_context_play hands the sound to the backend's own thread and returns.
    bool PlayFileAsync(const std::string& wav_path, std::string& error) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_context) {
            const int created = ca_context_create(&m_context);
            if (created != CA_SUCCESS) {
                m_context = nullptr;
                error = ca_strerror(created);
                return false;
            }
        }
        int result = ca_context_play(m_context, 0, CA_PROP_MEDIA_FILENAME, wav_path.c_str(),
                                     CA_PROP_MEDIA_ROLE, "event", nullptr);
        if (result == CA_SUCCESS) return true;
        error = ca_strerror(result);
        for (const char* event : kFallbackEvents) {
            result = ca_context_play(m_context, 0, CA_PROP_EVENT_ID, event, nullptr);
            if (result == CA_SUCCESS) return true;
        }
        error += std::string(", default sound: ") + ca_strerror(result);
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
