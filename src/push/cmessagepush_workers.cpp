#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "push/cmessagepush_queue.h"
#include "base/params.h"

void CMessagePush::VoiceWorker() {
    // A machine without a sound device fails every play; one line says so.
    bool failure_logged = false;
    while (m_running) {
        std::string order_id;
        if (!TakeJob(m_voice->jobs, m_voice->mutex, m_voice->cv, m_running, order_id)) continue;
        std::string error;
        if (!m_sound->PlayFileAsync(GetResourceDir() + "/music/new_wamai_order.wav", error) && !failure_logged) {
            failure_logged = true;
            LOG_INFO("new order sound failed: " << error);
        }
        // Orders arriving together are announced one after another.
        WaitWhileRunning(m_intervals.voice_spacing);
    }
    OnThreadExit();
}

void CMessagePush::RecoveryWorker() {
    // A flood's hints are checked against the list at most this often.
    auto next_check = std::chrono::steady_clock::now();
    while (m_running) {
        {
            std::unique_lock<std::mutex> lock(m_wait_mutex);
            const auto due = [&] {
                return !m_running || m_recover.load() ||
                       (m_flood_hints.load() && std::chrono::steady_clock::now() >= next_check);
            };
            while (!due()) {
                if (m_flood_hints) {
                    m_wait_cv.wait_until(lock, next_check);
                } else {
                    m_wait_cv.wait(lock);
                }
            }
        }
        if (!m_running) break;
        const bool reconnected = m_recover.exchange(false);
        const bool hinted = m_flood_hints.exchange(false);
        if (!reconnected && !hinted) continue;
        next_check = std::chrono::steady_clock::now() + m_intervals.flood_recheck;
        RecoverMissedOrders();
    }
    OnThreadExit();
}
