/*
 * Runs one sign-in's life from Start to self-deletion and carries requests between the UI, the
 * push link and the print engine. Orders, prints and confirmations are posted to the engine as
 * events under m_account, while questions about printing are answered from the engine's current
 * snapshot. Start signs in, registers the dispatcher and launches the detached workers; Stop signs
 * out, ends their loops and gives up the owner's hold. The object is deleted by whichever comes
 * second, the owner's release or that of the last worker to leave.
 */
#include "push/cmessagepush.h"

#include <algorithm>
#include <thread>

#include "base/appconfig.h"
#include "base/loginit.h"
#include "push/cmessagepush_queue.h"
#include "push/cmessagepush_registry.h"
#include "base/params.h"
#include "print/engine/printengine_host.h"
#include "print/journal/printjournal.h"
#include "push/signin_listener.h"

namespace {

// Must equal the number of threads Start launches: a higher count would never be reached and the
// object never freed, a lower one would free it under a running worker.
constexpr int kWorkerCount = 4;

// The entry the snapshot shows under `journal_id`; null when it shows none.
const JournalEntry* FindEntry(const EngineSnapshot& snapshot, std::int64_t journal_id) {
    for (const JournalEntry& entry : snapshot.history) {
        if (entry.id == journal_id) return &entry;
    }
    for (const auto& order : snapshot.orders) {
        for (const JournalEntry& entry : *order.second) {
            if (entry.id == journal_id) return &entry;
        }
    }
    return nullptr;
}

std::shared_ptr<EngineListener> MakeListener(MessagePushOptions& options,
                                             const std::function<void(const std::string&)>& ring) {
    SignInListener::Hooks hooks;
    hooks.new_order = std::move(options.on_new_order);
    hooks.ring = ring;
    hooks.details = std::move(options.on_new_order_details);
    hooks.confirmation_ended = std::move(options.on_confirmation_ended);
    // Copied, not moved: the constructor still moves this callback into m_on_print_state_changed
    // after the listener is made.
    std::function<void()> changed = options.on_print_state_changed;
    // Without a callback the hook stays empty, since a wrapper around an empty function would
    // throw when called.
    if (changed) hooks.snapshot_changed = [changed](const std::shared_ptr<const EngineSnapshot>&) { changed(); };
    return std::make_shared<SignInListener>(std::move(hooks));
}

}  // namespace

// Members are initialised in the order the header declares them, so m_voice already exists when
// the listener's ring captures it.
CMessagePush::CMessagePush(MessagePushOptions options)
    : m_engine(options.engine ? options.engine : ProcessPrintEngine()),
      m_account(GetCurrentUsername()),
      m_listener(MakeListener(options,
                              [voice = m_voice](const std::string& order_id) {
                                  PushJob(voice->jobs, voice->mutex, voice->cv, order_id);
                              })),
      m_on_print_state_changed(std::move(options.on_print_state_changed)),
      m_push_flood(options.flood_limit),
      m_intervals(options.intervals),
      m_sound(options.sound ? std::move(options.sound) : qv::os::DesktopSoundPlayer()),
      m_on_freed(std::move(options.on_freed)),
      m_host(GetAppConfig().push_host),
      m_port(GetAppConfig().push_port) {}

CMessagePush::~CMessagePush() = default;

void CMessagePush::Start() {
    // Set before any worker starts, as their loops test it first and would leave at once.
    m_running = true;
    {
        std::lock_guard<std::mutex> lock(m_exit_mutex);
        m_exit_count = 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_socket_mutex);
        m_link_since_ms = JournalNowMs();
    }
    // Before any order of the push: the account's parked jobs and the
    // confirmations a crash left unsent go first.
    m_engine->Post(ev::SignedIn{m_account, VendorOrderFetcher(), VendorConfirmationSender(), m_listener});
    // The id is stored before the first worker starts, because the last one to leave unregisters
    // with it.
    m_registry_id = RegisterMessagePush({[this] { RequestStop(); },
                                         [this](const std::string& order_id) { NoteConfirmedByHand(order_id); }});
    // Nothing of this object is touched after the last worker starts: a
    // stop meanwhile may have freed it once they all left.
    std::thread(&CMessagePush::KeepAlive, this).detach();
    std::thread(&CMessagePush::ReceiveMessage, this).detach();
    std::thread(&CMessagePush::VoiceWorker, this).detach();
    std::thread(&CMessagePush::RecoveryWorker, this).detach();
}

void CMessagePush::Stop() {
    m_engine->Post(ev::SignedOut{m_account, m_listener});
    RequestStop();
    // Comes last, since it may delete this object.
    Release();
}

void CMessagePush::RequestStop() {
    // Cleared before anything is woken, so that a woken worker sees the stop. Publish tests it
    // under the socket mutex, so no connection can slip in after DropSocket.
    m_running = false;
    DropSocket();
    WakeQueue(m_voice->jobs, m_voice->mutex, m_voice->cv, true);
    WakeWaits();
}

// Publish and DropSocket call this after letting go of m_socket_mutex, so the callback may itself
// ask for GetPushLinkStatus without a deadlock.
void CMessagePush::NoteLinkChanged() {
    if (m_on_print_state_changed) m_on_print_state_changed();
}

// Conditions such as m_running change without m_wait_mutex. Taking it once, even for nothing, lets
// a waiter that has just tested its condition fall asleep first, so the notification cannot get
// lost in between.
void CMessagePush::WakeWaits() {
    { std::lock_guard<std::mutex> lock(m_wait_mutex); }
    m_wait_cv.notify_all();
}

// True when the whole interval passed and the worker should go on, false as soon as a stop is
// seen; wait_for itself returns the reverse.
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
    // Done before this side's release, while the object that the registered callbacks point to
    // still exists.
    UnregisterMessagePush(m_registry_id);
    Release();
    // Release may have deleted the object, so no member may be used from here on.
    MessagePushGone();
}

// Counts two releases, Stop's and the last worker's, in either order. The lock's scope ends before
// the delete, because the mutex is a member and must not be destroyed while held.
void CMessagePush::Release() {
    bool last;
    {
        std::lock_guard<std::mutex> lock(m_exit_mutex);
        last = ++m_releases == 2;
    }
    if (!last) return;
    // Moved to a local, as the member dies with the object and the callback has to run after that.
    std::function<void()> on_freed = std::move(m_on_freed);
    delete this;
    if (on_freed) on_freed();
}

void CMessagePush::AddVoiceTask(std::string order_id) {
    PushJob(m_voice->jobs, m_voice->mutex, m_voice->cv, std::move(order_id));
}

void CMessagePush::AddConfirmTask(std::string order_id) {
    m_engine->Post(ev::ConfirmQueued{m_account, NamedOrder{std::move(order_id), ""}});
}

void CMessagePush::AddPrintTask(std::string order_id, std::string order_no) {
    m_engine->Post(ev::PrintedByHand{m_account, NamedOrder{std::move(order_id), std::move(order_no)}});
}

void CMessagePush::AddCancellation(const std::string& order_id, const std::string& order_no, bool tickets) {
    m_engine->Post(ev::Cancelled{m_account, NamedOrder{order_id, order_no}, tickets});
}

void CMessagePush::AddTargetsTask(CWaimaiOrder order, std::vector<std::string> targets) {
    m_engine->Post(ev::PrintedFilled{m_account, std::move(order), std::move(targets)});
}

std::shared_ptr<const EngineSnapshot> CMessagePush::GetPrintSnapshot() { return m_engine->Snapshot(); }

std::vector<PrintTargetStatus> CMessagePush::GetPrinterStatus() { return m_engine->Snapshot()->printers; }

std::vector<JournalEntry> CMessagePush::GetPrintHistory(std::size_t count) {
    // Size and entries come from this one snapshot; a second call could return a newer one of
    // another length. Asking for 50 of 12 entries gives 12.
    const std::shared_ptr<const EngineSnapshot> snapshot = m_engine->Snapshot();
    const std::size_t shown = std::min(count, snapshot->history.size());
    return std::vector<JournalEntry>(snapshot->history.begin(), snapshot->history.begin() + shown);
}

std::vector<JournalEntry> CMessagePush::GetOrderPrintJobs(const std::string& order_id) {
    return m_engine->Snapshot()->OrderJobs(order_id);
}

std::uint64_t CMessagePush::GetPrintJournalChanges() { return m_engine->Snapshot()->version; }

bool CMessagePush::PrintJournalUsable() { return m_engine->Snapshot()->journal_usable; }

bool CMessagePush::PrintEngineIdle() { return m_engine->Snapshot()->idle; }

bool CMessagePush::RetryJournalEntry(std::int64_t journal_id) {
    // Held until the end of the call, because FindEntry returns a pointer into this snapshot.
    const std::shared_ptr<const EngineSnapshot> snapshot = m_engine->Snapshot();
    const JournalEntry* entry = FindEntry(*snapshot, journal_id);
    // A deleted printer's job has nowhere to print again; a moved one prints on its fallback.
    if (!entry || entry->state == JournalState::kPrinted || entry->state == JournalState::kPrinting ||
        (entry->state == JournalState::kFailed && (entry->note == kFailPrinterDeleted || MovedAway(entry->note)))) {
        return false;
    }
    // The check used a snapshot the engine may have moved past, so true means the retry was asked
    // for, not that it will print.
    m_engine->Post(ev::Retry{journal_id});
    return true;
}

bool CMessagePush::AbandonJournalEntry(std::int64_t journal_id) {
    const std::shared_ptr<const EngineSnapshot> snapshot = m_engine->Snapshot();
    const JournalEntry* entry = FindEntry(*snapshot, journal_id);
    // Only a waiting entry can be given up; one that is printing, printed or failed is refused.
    if (!entry || entry->state != JournalState::kWaiting) return false;
    m_engine->Post(ev::Abandon{journal_id});
    return true;
}

void CMessagePush::NoteConfirmedByHand(const std::string& order_id) {
    m_engine->Post(ev::ConfirmedByHand{m_account, NamedOrder{order_id, ""}});
}

bool CMessagePush::KnowsOrder(const std::string& order_id) { return m_engine->Snapshot()->Knows(order_id); }

PushLinkStatus CMessagePush::GetPushLinkStatus() {
    // Publish and DropSocket change both values under this mutex, so the state and its time belong
    // together.
    std::lock_guard<std::mutex> lock(m_socket_mutex);
    return PushLinkStatus{m_connected, m_link_since_ms};
}
