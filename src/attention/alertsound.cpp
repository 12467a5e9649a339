/*
 * Passes each play on to the wrapped device at the volume read at that moment, stores the outcome
 * as text under the mutex, then tells the callback.
 */
#include "attention/alertsound.h"

#include <utility>

#include "helper/cdovatrekstring.h"

AlertSound::AlertSound(std::shared_ptr<qv::os::SoundPlayer> device, std::function<int()> volume, Played on_played)
    : m_device(std::move(device)), m_volume(std::move(volume)), m_onPlayed(std::move(on_played)) {}

bool AlertSound::PlayFileAsync(const std::string& wav_path, std::string& error) {
    const bool ok = m_device->PlayFileAsync(wav_path, m_volume(), error);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastFailure = ok ? std::wstring() : SoundFailureText(error);
    }
    // Called with the lock released, so the callback can ask LastFailure without a deadlock and
    // finds this play's outcome.
    if (m_onPlayed) m_onPlayed(ok);
    return ok;
}

std::wstring AlertSound::LastFailure() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastFailure;
}

std::wstring SoundFailureText(const std::string& reason) {
    // The first cause is the file's; the bell's usually repeats it.
    const std::string first = reason.substr(0, reason.find(','));
    // "Not found, No such driver" is looked up as "Not found"; a reason without a comma is taken
    // whole. One not in the table is shown as it came.
    static const std::pair<const char*, const wchar_t*> kKnown[] = {
        {"Not available", L"没有可用的声音设备"},
        {"Not found", L"找不到提示音文件"},
        {"No such driver", L"没有声音服务"},
        {"Access forbidden", L"无权使用声音设备"},
        {"Disabled", L"系统已关闭提示音"},
        {"File or data corrupt", L"提示音文件已损坏"},
    };
    for (const auto& [text, words] : kKnown) {
        if (first == text) return words;
    }
    return first.empty() ? L"原因不明" : CDovatrekString::Utf8ToUnicode(first);
}
