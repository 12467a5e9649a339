#include <atomic>

#include "loginit.h"
#include "network/cmessagepush.h"
#include "network/cmessagepush_queue.h"
#include "params.h"
#include "tool/cposprinter.h"

namespace {

constexpr int kFetchAttempts = 3;

// A machine without a sound device fails every play; one line says so.
std::atomic<bool> g_sound_failure_logged{false};

bool IsOn(const char* setting) { return GetParam(setting) == "1"; }

}  // namespace

void CMessagePush::VoiceWorker() {
    while (m_running) {
        std::string order_id;
        if (!TakeJob(m_voice_queue, m_voice_mutex, m_voice_cv, m_intervals.idle_wake, m_running,
                     order_id)) {
            continue;
        }
        std::string error;
        if (!m_sound->PlayFileAsync(GetModuleDir() + "/music/new_wamai_order.wav", error) &&
            !g_sound_failure_logged.exchange(true)) {
            LOG_INFO("new order sound failed: " << error);
        }
        // Orders arriving together are announced one after another.
        WaitWhileRunning(m_intervals.voice_spacing);
    }
    OnThreadExit();
}

void CMessagePush::ConfirmWorker() {
    while (m_running) {
        std::string order_id;
        if (!TakeJob(m_confirm_queue, m_confirm_mutex, m_confirm_cv, m_intervals.idle_wake,
                     m_running, order_id)) {
            continue;
        }
        CWaimaiOrder order;
        order.ConfirmeOrder(order_id);
    }
    OnThreadExit();
}

void CMessagePush::PrintWorker() {
    while (m_running) {
        WaimaiPinterInfo job;
        if (!TakeJob(m_print_queue, m_print_mutex, m_print_cv, m_intervals.idle_wake, m_running,
                     job)) {
            continue;
        }
        if (!IsOn("setting_is_new_waimai_printer") && !IsOn("setting_is_new_waimai_chufang_printer")) {
            continue;
        }
        CWaimaiOrder order;
        if (!FetchOrder(job, order)) {
            // A blank receipt or ticket helps nobody; the log names the order.
            if (m_running) {
                LOG_INFO("order detail fetch failed " << kFetchAttempts
                                                      << " times, not printed, order id:" << job.order_id);
            }
            continue;
        }
        if (IsOn("setting_is_new_waimai_printer")) AddShouyinTask(order);
        if (IsOn("setting_is_new_waimai_chufang_printer")) AddChufangTask(order);
    }
    OnThreadExit();
}

bool CMessagePush::FetchOrder(const WaimaiPinterInfo& job, CWaimaiOrder& order) {
    for (int attempt = 1; attempt <= kFetchAttempts; ++attempt) {
        CWaimaiOrder fetched;
        if (fetched.InitData(job.order_id, job.order_no)) {
            order = std::move(fetched);
            return true;
        }
        if (attempt < kFetchAttempts && !WaitWhileRunning(m_intervals.fetch_retry)) return false;
    }
    return false;
}

void CMessagePush::ShouyinWorker() {
    while (m_running) {
        CWaimaiOrder order;
        if (!TakeJob(m_shouyin_queue, m_shouyin_mutex, m_shouyin_cv, m_intervals.idle_wake,
                     m_running, order)) {
            continue;
        }
        CPosPrinter printer;
        printer.PrintWaimaiOrderShouyin(order);
    }
    OnThreadExit();
}

void CMessagePush::ChufangWorker() {
    while (m_running) {
        CWaimaiOrder order;
        if (!TakeJob(m_chufang_queue, m_chufang_mutex, m_chufang_cv, m_intervals.idle_wake,
                     m_running, order)) {
            continue;
        }
        CPosPrinter printer;
        printer.PrintWaimaiOrderChufang(order);
    }
    OnThreadExit();
}
