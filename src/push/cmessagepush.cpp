#include "push/cmessagepush.h"

#include <thread>

#include "base/appconfig.h"
#include "base/loginit.h"
#include "push/cmessagepush_queue.h"
#include "push/cmessagepush_registry.h"
#include "base/params.h"

namespace {

constexpr int kWorkerCount = 7;

}  // namespace

namespace {

PrintSpoolOptions SpoolOptions(const MessagePushOptions& options) {
    PrintSpoolOptions spool;
    spool.retry_first = options.intervals.retry_first;
    spool.retry_max = options.intervals.retry_max;
    spool.give_up = options.intervals.give_up;
    spool.account = GetCurrentUsername();
    WireSystemPrintEngine(spool, options.journal_path);
    return spool;
}

}  // namespace

CMessagePush::CMessagePush(MessagePushOptions options)
    : m_spool(std::make_unique<CPrintSpool>(SpoolOptions(options))),
      m_push_flood(options.flood_limit),
      m_intervals(options.intervals),
      m_sound(options.sound ? std::move(options.sound) : qv::os::DesktopSoundPlayer()),
      m_on_freed(std::move(options.on_freed)),
      m_on_new_order(std::move(options.on_new_order)),
      m_host(GetAppConfig().push_host),
      m_port(GetAppConfig().push_port) {
    OrderIntakeOptions intake;
    intake.retry_first = m_intervals.retry_first;
    intake.retry_max = m_intervals.retry_max;
    intake.give_up = m_intervals.give_up;
    intake.clock = SystemEngineClock();
    intake.sender = VendorConfirmationSender();
    intake.on_new_order = m_on_new_order;
    intake.on_new_order_details = std::move(options.on_new_order_details);
    intake.on_confirmation_ended = std::move(options.on_confirmation_ended);
    intake.on_ring = [this](const std::string& order_id) { AddVoiceTask(order_id); };
    m_intake = std::make_unique<OrderIntake>(*m_spool, std::move(intake));
}

CMessagePush::~CMessagePush() = default;

void CMessagePush::Start() {
    m_running = true;
    {
        std::lock_guard<std::mutex> lock(m_exit_mutex);
        m_exit_count = 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_socket_mutex);
        m_link_since_ms = JournalNowMs();
    }
    // The journal's start-up work (its check, the pruning, the resume scan)
    // runs off the caller's thread, which is the UI's; the cashier's prints
    // wait for it.
    m_spool->HoldUntilOpen();
    m_registry_id = RegisterMessagePush({[this] { RequestStop(false); },
                                         [this](const std::string& order_id) { NoteConfirmedByHand(order_id); }});
    std::thread(&CMessagePush::StartWorkers, this).detach();
}

void CMessagePush::StartWorkers() {
    // What an earlier run left unprinted is queued before any new push.
    m_spool->Open();
    // Confirmations a crash left unsent go out before any new one.
    m_intake->ResumeConfirmations();
    // Nothing of this object is touched after the last worker starts: a
    // stop meanwhile may have freed it once they all left.
    std::thread(&CMessagePush::KeepAlive, this).detach();
    std::thread(&CMessagePush::ReceiveMessage, this).detach();
    std::thread(&CMessagePush::VoiceWorker, this).detach();
    std::thread(&CMessagePush::ConfirmWorker, this).detach();
    std::thread(&CMessagePush::PrintWorker, this).detach();
    std::thread(&CMessagePush::ShouyinWorker, this).detach();
    std::thread(&CMessagePush::ChufangWorker, this).detach();
}

void CMessagePush::Stop() {
    RequestStop(true);
    Release();
}

void CMessagePush::RequestStop(bool drop_jobs) {
    m_running = false;
    DropSocket();
    WakeQueue(m_voice_queue, m_voice_mutex, m_voice_cv, drop_jobs);
    m_intake->Stop(drop_jobs);
    m_spool->Stop(drop_jobs);
    WakeWaits();
}

void CMessagePush::WakeWaits() {
    { std::lock_guard<std::mutex> lock(m_wait_mutex); }
    m_wait_cv.notify_all();
}

bool CMessagePush::WaitWhileRunning(std::chrono::milliseconds interval) {
    std::unique_lock<std::mutex> lock(m_wait_mutex);
    return !m_wait_cv.wait_for(lock, interval, [this] { return !m_running; });
}

void CMessagePush::OnThreadExit() {
    bool last_worker;
    {
        std::lock_guard<std::mutex> lock(m_exit_mutex);
        last_worker = ++m_exit_count == kWorkerCount;
    }
    if (!last_worker) return;
    UnregisterMessagePush(m_registry_id);
    Release();
    MessagePushGone();
}

void CMessagePush::Release() {
    bool last;
    {
        std::lock_guard<std::mutex> lock(m_exit_mutex);
        last = ++m_releases == 2;
    }
    if (!last) return;
    std::function<void()> on_freed = std::move(m_on_freed);
    delete this;
    if (on_freed) on_freed();
}

void CMessagePush::AddVoiceTask(std::string order_id) {
    PushJob(m_voice_queue, m_voice_mutex, m_voice_cv, std::move(order_id));
}

void CMessagePush::AddConfirmTask(std::string order_id) {
    m_intake->QueueConfirmation(NamedOrder{std::move(order_id), ""});
}

// The print buttons: printed again on purpose, journaled as a reprint.
void CMessagePush::AddPrintTask(std::string order_id, std::string order_no) {
    m_spool->Submit(order_id, order_no, JournalSource::kReprint);
}

void CMessagePush::AddShouyinTask(CWaimaiOrder order) { m_spool->SubmitFilled(order, true, false); }

std::vector<std::string> CMessagePush::AddCancellation(const std::string& order_id, const std::string& order_no,
                                                       bool tickets) {
    return m_spool->SubmitCancellation(order_id, order_no, tickets);
}

void CMessagePush::AddChufangTask(CWaimaiOrder order) { m_spool->SubmitFilled(order, false, true); }

void CMessagePush::AddTargetsTask(CWaimaiOrder order, std::vector<std::string> targets) {
    m_spool->SubmitFilled(order, targets);
}

std::vector<PrintTargetStatus> CMessagePush::GetPrinterStatus() { return m_spool->Snapshot(); }

std::vector<JournalEntry> CMessagePush::GetPrintHistory(std::size_t count) { return m_spool->History(count); }

std::vector<JournalEntry> CMessagePush::GetOrderPrintJobs(const std::string& order_id) {
    return m_spool->OrderJobs(order_id);
}

std::uint64_t CMessagePush::GetPrintJournalChanges() { return m_spool->JournalChanges(); }

bool CMessagePush::PrintJournalUsable() { return m_spool->JournalUsable(); }

bool CMessagePush::PrintEngineIdle() { return m_spool->Idle() && m_intake->Idle(); }

bool CMessagePush::RetryJournalEntry(std::int64_t journal_id) { return m_spool->Retry(journal_id); }

bool CMessagePush::AbandonJournalEntry(std::int64_t journal_id) { return m_spool->Abandon(journal_id); }

void CMessagePush::NoteConfirmedByHand(const std::string& order_id) { m_spool->ConfirmationAccepted(order_id, ""); }

PushLinkStatus CMessagePush::GetPushLinkStatus() {
    std::lock_guard<std::mutex> lock(m_socket_mutex);
    return PushLinkStatus{m_connected, m_link_since_ms};
}
