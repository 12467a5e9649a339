#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "loginit.h"
#include "network/cmessagepush.h"
#include "network/cmessagepush_queue.h"
#include "params.h"

namespace {

// A confirmation waiting for its next attempt.
struct PendingConfirm {
    WaimaiPinterInfo order;
    std::chrono::steady_clock::time_point next_try;
    std::chrono::steady_clock::time_point first;
    std::chrono::milliseconds pause{0};
};

}  // namespace

void CMessagePush::VoiceWorker() {
    // A machine without a sound device fails every play; one line says so.
    bool failure_logged = false;
    while (m_running) {
        std::string order_id;
        if (!TakeJob(m_voice_queue, m_voice_mutex, m_voice_cv, m_intervals.idle_wake, m_running,
                     order_id)) {
            continue;
        }
        std::string error;
        if (!m_sound->PlayFileAsync(GetModuleDir() + "/music/new_wamai_order.wav", error) && !failure_logged) {
            failure_logged = true;
            LOG_INFO("new order sound failed: " << error);
        }
        // Orders arriving together are announced one after another.
        WaitWhileRunning(m_intervals.voice_spacing);
    }
    OnThreadExit();
}

void CMessagePush::ConfirmWorker() {
    using Clock = std::chrono::steady_clock;
    // Refused or failed confirmations, retried with a growing pause; new
    // ones are never held up behind them.
    std::vector<PendingConfirm> retries;
    while (m_running) {
        Clock::time_point wake = Clock::now() + m_intervals.idle_wake;
        for (const PendingConfirm& pending : retries) wake = std::min(wake, pending.next_try);
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now());
        PendingConfirm job;
        if (TakeJob(m_confirm_queue, m_confirm_mutex, m_confirm_cv, std::max(idle, std::chrono::milliseconds(0)),
                    m_running, job.order)) {
            job.first = Clock::now();
        } else {
            auto due = std::find_if(retries.begin(), retries.end(),
                                    [](const PendingConfirm& p) { return p.next_try <= Clock::now(); });
            if (due == retries.end() || !m_running) continue;
            job = *due;
            retries.erase(due);
        }
        CWaimaiOrder order;
        if (order.ConfirmeOrder(job.order.order_id)) {
            m_spool->ConfirmationDone(job.order.order_id);
            continue;
        }
        if (Clock::now() - job.first >= m_intervals.give_up) {
            LOG_INFO("auto confirm given up, order no:" << job.order.order_no << " id:" << job.order.order_id);
            m_spool->ConfirmationDone(job.order.order_id);
            continue;
        }
        job.pause = job.pause.count() == 0 ? m_intervals.retry_first
                                           : std::min(job.pause * 2, m_intervals.retry_max);
        job.next_try = Clock::now() + job.pause;
        LOG_INFO("auto confirm failed, retry in " << job.pause.count() << " ms, order no:" << job.order.order_no
                                                  << " id:" << job.order.order_id);
        retries.push_back(job);
    }
    OnThreadExit();
}

void CMessagePush::PrintWorker() {
    // Details are fetched a few orders at a time, so one slow answer does
    // not hold up the orders behind it; this thread recovers missed orders.
    std::thread fetchers([this] { m_spool->RunFetcher(); });
    while (m_running) {
        {
            std::unique_lock<std::mutex> lock(m_wait_mutex);
            m_wait_cv.wait(lock, [this] { return !m_running || m_recover.load(); });
        }
        if (m_running && m_recover.exchange(false)) RecoverMissedOrders();
    }
    fetchers.join();
    OnThreadExit();
}

void CMessagePush::ShouyinWorker() {
    m_spool->RunShouyinLane();
    OnThreadExit();
}

void CMessagePush::ChufangWorker() {
    m_spool->RunKitchenLanes();
    OnThreadExit();
}
