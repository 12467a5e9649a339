#include "print/engine/cprintspool.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "base/loginit.h"
#include "print/engine/orderstatusgate.h"

namespace {

// A lane or fetcher with something due looks again at least this often: a
// printer deleted while its jobs wait ends them at once. An idle one sleeps
// until woken.
constexpr std::chrono::milliseconds kLongestNap{1000};
constexpr std::chrono::hours kPruneEvery{24};
constexpr std::chrono::milliseconds kPrinterBusyPoll{100};
// Jobs of one run at most: their printed marks wait for its end.
constexpr std::size_t kLongestRun = 8;


// The slot key of an order's cancellation tickets, and the process's mark
// that a kitchen was given one.
constexpr char kCancellationSlot[] = "cancel:";


}  // namespace

CPrintSpool::CPrintSpool(PrintSpoolOptions options)
    : m_options(options),
      m_clock(options.clock),
      m_ports(options.ports),
      m_fetcher(options.fetcher),
      m_store(options.store),
      m_process(options.process) {}

long long CPrintSpool::ElapsedMs(TimePoint since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock->Now() - since).count();
}

void CPrintSpool::Resume(const JournalEntry& entry, std::int64_t wall, TimePoint now) {
    // Age counts from when the job was journaled; a clock set back makes
    // it young, never negative.
    const std::chrono::milliseconds age(std::max<std::int64_t>(0, wall - entry.created_ms));
    if (m_process->WasPrinted(entry.id)) {
        Wrote(m_store->SetState(entry.id, JournalState::kPrinted, false, "", wall));
        return;
    }
    if (entry.note == kAbandonAsked || m_process->WasAbandoned(entry.id)) {
        // Cut off mid-write: a copy retried later says it may be a second one.
        if (entry.state == JournalState::kPrinting) Wrote(m_store->MarkReprint(entry.id, wall));
        Wrote(m_store->SetState(entry.id, JournalState::kFailed, false, kFailAbandoned, wall));
        return;
    }
    if (age >= m_options.give_up) {
        Wrote(m_store->SetState(entry.id, JournalState::kFailed, false, kFailGaveUp, wall));
        LOG_INFO("print job too old to resume, given up, order no:" << entry.order_no
                                                                    << " printer:" << m_ports->Name(entry.target));
        return;
    }
    // A print queue's job the attempt left is asked about, by its id and
    // its name: it may have completed, or never begun.
    QueuedFate fate = QueuedFate::kMayHavePrinted;
    if (entry.state == JournalState::kPrinting && entry.queue_job > 0) {
        fate = m_ports->SettleQueuedJob(entry.target, entry.queue_job, entry.queue_name);
    }
    if (fate == QueuedFate::kCompleted) {
        Wrote(m_store->SetState(entry.id, JournalState::kPrinted, false, "", wall));
        LOG_INFO("print job found completed by the print queue, order no:" << entry.order_no
                                                                           << " printer:" << entry.target);
        return;
    }
    // Whether paper came out of a write that was cut short is unknown:
    // printed again, and the copy says so.
    const bool interrupted = entry.state == JournalState::kPrinting && fate == QueuedFate::kMayHavePrinted;
    if (entry.state == JournalState::kPrinting && !interrupted) {
        Wrote(m_store->SetState(entry.id, JournalState::kWaiting, false, "interrupted", wall));
    }
    const bool intake = entry.source != JournalSource::kReprint && entry.source != JournalSource::kCancellation;
    if (intake) Wrote(m_store->SetSource(entry.id, JournalSource::kResumed, wall));
    if (interrupted) {
        Wrote(m_store->MarkReprint(entry.id, wall));
        Wrote(m_store->SetState(entry.id, JournalState::kWaiting, false, "interrupted", wall));
    }
    bool gap;
    {
        // After a run that met a full disk, a job may have printed with its
        // printed mark refused.
        std::lock_guard<std::mutex> lock(m_mutex);
        gap = m_start_gap;
    }
    // Kept in the journal: the reserve made again ends what the gap tells.
    if (gap && !interrupted && !entry.reprint) Wrote(m_store->MarkReprint(entry.id, wall));
    const bool marked = interrupted || entry.reprint || m_process->WasMarked(entry.id) || gap;
    LOG_INFO("print job resumed, order no:" << entry.order_no << " printer:" << entry.target
                                            << (marked ? " (reprint)" : ""));
    std::lock_guard<std::mutex> lock(m_mutex);
    if (intake) {
        m_process->See(entry.order_id, now, m_options.keep);
        m_process->Take(entry.order_id, entry.target, now, m_options.keep);
    }
    QueueOrderJob(entry.id, entry.order_id, entry.order_no, entry.target, marked, now - age, entry.source);
    if (intake) m_orders[entry.order_id].hint = true;
}

void CPrintSpool::TakeOverDeferred() {
    std::vector<std::int64_t> ready;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_deferred.begin(); it != m_deferred.end();) {
            if (m_process->Holds(*it)) {
                ++it;
                continue;
            }
            ready.push_back(*it);
            it = m_deferred.erase(it);
        }
    }
    for (std::int64_t id : ready) {
        JournalEntry entry;
        if (!m_store->Get(id, entry) || entry.state == JournalState::kPrinted || entry.state == JournalState::kFailed) {
            continue;
        }
        Resume(entry, m_clock->WallMs(), m_clock->Now());
    }
    if (!ready.empty()) m_cv.notify_all();
}

void CPrintSpool::HoldUntilOpen() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open_awaited = true;
}

void CPrintSpool::WaitOpen() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return !m_open_awaited; });
}

void CPrintSpool::Open() {
    OpenJournal();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open_awaited = false;
    }
    // After the journal's own jobs: an orphan journaled now is not one of them.
    AdoptOrphans();
    ++m_process->journal_changes;
    m_cv.notify_all();
}

void CPrintSpool::OpenJournal() {
    const std::int64_t wall = m_clock->WallMs();
    if (!m_store->Open(wall, m_options.keep.count())) {
        LOG_INFO("print journal unavailable: orders are de-duplicated in memory only until the next start");
        return;
    }
    const TimePoint now = m_clock->Now();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_next_prune = now + kPruneEvery;
        m_start_gap = m_store->ReserveGivenUp() || m_options.journal_lost;
    }
    if (m_store->ReserveGivenUp()) {
        LOG_INFO("print journal: the last run met a full disk; orders recovered now are printed marked");
    }
    if (m_options.journal_lost) {
        LOG_INFO("print journal: lost with the damaged database; orders recovered now are printed marked");
    }
    for (const JournalEntry& entry : m_store->Unfinished()) {
        // Another sign-in's jobs wait for it; its orders are not ours to fetch.
        if (!entry.account.empty() && entry.account != m_options.account) continue;
        if (m_process->Holds(entry.id)) {
            // The previous sign-in's lane is still printing it: taken over
            // only if that attempt leaves it unprinted.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_deferred.push_back(entry.id);
            continue;
        }
        Resume(entry, wall, now);
    }
    m_cv.notify_all();
}

bool CPrintSpool::JournalUsable() {
    {
        // Not known to be unusable while it is still being opened.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_open_awaited) return true;
    }
    // A reserve given up means the disk is full, or was when the last run ended.
    return m_store->Usable() && !m_process->journal_failing && !m_store->ReserveGivenUp();
}

void CPrintSpool::ListedOnce() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_start_gap = false;
    }
    KeepReserveWhenDone();
}

void CPrintSpool::KeepReserveWhenDone() {
    if (!m_store->Usable() || !m_store->ReserveGivenUp()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_start_gap) return;
    }
    bool waiting = false;
    m_process->WithOffJournal([&](PrintProcessState::OffJournal& off) { waiting = !off.Empty(); });
    if (waiting) return;
    if (m_store->KeepReserve()) ++m_process->journal_changes;
}

void CPrintSpool::JournalPrintedOffJournal() {
    std::vector<JournalEntry> entries;
    std::vector<std::string> orders;
    std::vector<std::int64_t> marks;
    m_process->WithOffJournal([&](PrintProcessState::OffJournal& off) { marks.swap(off.marks); });
    for (auto it = marks.begin(); it != marks.end();) {
        it = Wrote(m_store->SetState(*it, JournalState::kPrinted, false, "", m_clock->WallMs())) ? marks.erase(it)
                                                                                                 : std::next(it);
    }
    m_process->WithOffJournal([&](PrintProcessState::OffJournal& off) {
        off.marks.insert(off.marks.end(), marks.begin(), marks.end());
        for (const auto& order : off.printed) {
            if (off.held.count(order.first)) continue;
            entries.insert(entries.end(), order.second.begin(), order.second.end());
            orders.push_back(order.first);
        }
    });
    if (entries.empty()) {
        if (marks.empty()) KeepReserveWhenDone();
        return;
    }
    if (!Wrote(!m_store->AddAll(entries, m_clock->WallMs()).empty())) return;
    LOG_INFO("print journal took " << entries.size() << " job(s) printed while the disk refused them");
    m_process->WithOffJournal([&](PrintProcessState::OffJournal& off) {
        for (const std::string& order : orders) off.printed.erase(order);
    });
    KeepReserveWhenDone();
}

bool CPrintSpool::Idle() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open_awaited || m_in_flight > 0 || !m_handoffs.empty() || !m_verdicts.empty()) return false;
    for (const auto& lane : m_lanes) {
        if (!lane.second.jobs.empty() || !lane.second.active.empty()) return false;
    }
    return std::none_of(m_orders.begin(), m_orders.end(),
                        [](const auto& slot) { return slot.second.state == OrderSlot::State::kFetching; });
}

bool CPrintSpool::Knows(const std::string& order_id) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_process->Seen(order_id)) return true;
    }
    return m_store->HoldsOrder(order_id);
}

bool CPrintSpool::Wrote(bool ok) {
    m_process->journal_failing = !ok && m_store->Usable();
    ++m_process->journal_changes;
    return ok;
}

bool CPrintSpool::Journal(const std::vector<JournalEntry>& entries, const PendingConfirmation* confirmation,
                          std::vector<std::int64_t>& ids) {
    const std::int64_t wall = m_clock->WallMs();
    ids = entries.empty() ? std::vector<std::int64_t>() : m_store->AddAll(entries, wall, confirmation);
    const bool ok = entries.empty() ? confirmation && m_store->AddConfirmation(*confirmation) : !ids.empty();
    if (Wrote(ok)) return true;
    if (entries.empty()) return false;
    // Printed all the same: a job is never dropped because the disk refused it.
    if (m_store->Usable()) LOG_INFO("print journal write failed, order printed without its journal entry");
    ids.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) ids.push_back(m_process->NextUnjournaledId());
    return false;
}

bool CPrintSpool::Submit(const std::string& order_id, const std::string& order_no, JournalSource source,
                         bool autoconfirm, bool* confirm_now, bool follow) {
    if (confirm_now) *confirm_now = false;
    WaitOpen();
    const bool intake = source != JournalSource::kReprint;
    std::unique_lock<std::mutex> intake_lock(m_intake_mutex, std::defer_lock);
    if (intake) intake_lock.lock();
    bool fresh = false;
    // An order an earlier run may have printed off the journal comes again
    // from the new-order list: its copy says it may be a second one.
    bool gap_mark = false;
    if (intake) {
        {
            // The vendor said it has no such order: named again, it costs nothing.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_refused.Has(order_id, m_clock->WallMs())) return false;
        }
        fresh = !Knows(order_id);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_process->See(order_id, m_clock->Now(), m_options.keep);
        gap_mark = fresh && m_start_gap && source == JournalSource::kRecovered;
    }
    std::vector<JournalEntry> entries;
    for (const std::string& target : m_ports->Routes()) {
        if (intake) {
            bool held;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                held = !m_process->Take(order_id, target, m_clock->Now(), m_options.keep);
            }
            if (held || m_store->Holds(order_id, target)) {
                LOG_INFO("order already printed or queued, not printed again, order no:"
                         << order_no << " printer:" << target);
                continue;
            }
        }
        entries.push_back(NewEntry(order_id, order_no, target, source, gap_mark));
    }
    if (gap_mark && !entries.empty()) {
        LOG_INFO("order recovered after a full disk may have printed before, printed marked, order no:" << order_no);
    }
    const bool confirm = intake && autoconfirm && fresh;
    const PendingConfirmation confirmation = Confirmation(order_id, order_no);
    if (entries.empty() && !confirm) return fresh;
    std::vector<std::int64_t> ids;
    const bool journaled = Journal(entries, confirm ? &confirmation : nullptr, ids);
    // Sent only once durable: a confirmed order leaves the vendor's new-order
    // list, so a lost entry could never be recovered from it. Without any
    // journal (the cashier has been told) it goes out at once.
    if (confirm_now) *confirm_now = confirm && (journaled || !m_store->Usable());
    if (confirm && !journaled && m_store->Usable()) {
        m_process->WithOffJournal([&](PrintProcessState::OffJournal& off) { off.held.insert(order_id); });
    }
    const TimePoint queued = m_clock->Now();
    bool verdict_now = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_stopping) return fresh;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            QueueOrderJob(ids[i], order_id, order_no, entries[i].target, entries[i].reprint, queued, source);
        }
        // The confirmation waits for the details, fetched for it even when nothing prints.
        OrderSlot& slot = SlotFor(order_id, order_id, order_no);
        if (intake) {
            slot.hint = true;
            slot.follow = slot.follow || (follow && fresh);
            const bool fetching = slot.state == OrderSlot::State::kNeedsFetch || slot.state == OrderSlot::State::kFetching;
            slot.verdict = confirm && fetching;
            verdict_now = confirm && !fetching;
        } else {
            // The cashier asked: printed whatever state the order is in.
            slot.hint = false;
            if (slot.state == OrderSlot::State::kClosed) slot.state = OrderSlot::State::kReady;
        }
    }
    m_cv.notify_all();
    // Fetched already for a cashier's print: the verdict comes from those details.
    if (verdict_now) AwaitVerdict(order_id, order_no);
    return fresh;
}

void CPrintSpool::SubmitFilled(const CWaimaiOrder& order, bool shouyin, bool chufang) {
    std::vector<std::string> targets;
    if (shouyin) targets.push_back(kShouyinTarget);
    if (chufang) {
        for (const std::string& kitchen : m_ports->KitchenTargets()) targets.push_back(kitchen);
    }
    SubmitFilled(order, targets);
}

void CPrintSpool::SubmitFilled(const CWaimaiOrder& order, const std::vector<std::string>& targets) {
    WaitOpen();
    std::vector<JournalEntry> entries;
    for (const std::string& target : targets) {
        entries.push_back(NewEntry(order.id, order.order_no, target, JournalSource::kReprint));
    }
    if (entries.empty()) return;
    std::vector<std::int64_t> ids;
    Journal(entries, nullptr, ids);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return;
        // A filled order is its own slot: it never waits for a fetch.
        const std::string key = "#" + std::to_string(m_next_seq);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Job job;
            job.journal_id = ids[i];
            job.order_key = key;
            job.order_no = order.order_no;
            job.target = entries[i].target;
            job.queued = m_clock->Now();
            QueueJob(std::move(job), order.id, order.order_no, true, &order);
        }
    }
    m_cv.notify_all();
}

std::vector<std::string> CPrintSpool::SubmitCancellation(const std::string& order_id, const std::string& order_no,
                                                         bool tickets) {
    WaitOpen();
    std::set<std::string> printed;
    std::set<std::string> cancelled;
    for (const JournalEntry& entry : m_store->OfOrder(order_id)) {
        if (!IsKitchen(entry.target)) continue;
        if (entry.source == JournalSource::kCancellation) {
            cancelled.insert(entry.target);
        } else if (entry.state == JournalState::kPrinted) {
            printed.insert(entry.target);
        }
    }
    std::vector<JournalEntry> entries;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Whatever of it still waits ends; a write already under way finishes.
        auto slot = m_orders.find(order_id);
        if (slot != m_orders.end()) {
            slot->second.cancelled = true;
            if (slot->second.state != OrderSlot::State::kFetching) slot->second.state = OrderSlot::State::kClosed;
        }
        for (const std::string& target : tickets ? printed : std::set<std::string>()) {
            // Once per kitchen, also where the journal could not hold the first.
            if (cancelled.count(target) || !m_process->Take(order_id, kCancellationSlot + target, m_clock->Now(), m_options.keep)) continue;
            if (!m_ports->Exists(target)) continue;
            entries.push_back(NewEntry(order_id, order_no, target, JournalSource::kCancellation));
        }
    }
    m_cv.notify_all();
    std::vector<std::string> targets;
    if (entries.empty()) return targets;
    std::vector<std::int64_t> ids;
    Journal(entries, nullptr, ids);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return targets;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            QueueOrderJob(ids[i], order_id, order_no, entries[i].target, false, m_clock->Now(),
                          JournalSource::kCancellation);
            targets.push_back(entries[i].target);
        }
    }
    m_cv.notify_all();
    LOG_INFO("order cancelled, cancellation ticket for " << targets.size() << " kitchen(s), order no:" << order_no);
    return targets;
}

JournalEntry CPrintSpool::NewEntry(const std::string& order_id, const std::string& order_no,
                                   const std::string& target, JournalSource source, bool reprint) const {
    JournalEntry entry;
    entry.order_id = order_id;
    entry.order_no = order_no;
    entry.target = target;
    entry.source = source;
    entry.account = m_options.account;
    entry.reprint = reprint;
    return entry;
}

PendingConfirmation CPrintSpool::Confirmation(const std::string& order_id, const std::string& order_no) {
    PendingConfirmation pending;
    pending.order_id = order_id;
    pending.order_no = order_no;
    pending.account = m_options.account;
    pending.created_ms = m_clock->WallMs();
    return pending;
}

bool CPrintSpool::JournalConfirmation(const std::string& order_id, const std::string& order_no) {
    if (!m_store->Usable()) return true;
    // An orphan of this order left meanwhile goes in with it.
    AdoptOrphans();
    // The order's jobs the disk refused go in with it: once confirmed, the
    // order is in no list a later start could recover it from.
    std::vector<JournalEntry> entries;
    std::vector<std::int64_t> stand_ins;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& lane : m_lanes) {
            for (const Job& job : lane.second.jobs) {
                if (job.journal_id >= 0 || job.order_key != order_id) continue;
                // An attempt may already have left paper: the next copy says so.
                entries.push_back(NewEntry(order_id, order_no, job.target, job.source, job.reprint_mark));
                stand_ins.push_back(job.journal_id);
            }
        }
        // And those that printed meanwhile, as printed: once the order is
        // confirmed, nothing else would tell a restart it is done.
        m_process->WithOffJournal([&](PrintProcessState::OffJournal& off) {
            auto printed = off.printed.find(order_id);
            if (printed != off.printed.end()) entries.insert(entries.end(), printed->second.begin(), printed->second.end());
        });
    }
    const PendingConfirmation confirmation = Confirmation(order_id, order_no);
    const bool done = entries.empty() ? Wrote(m_store->AddConfirmation(confirmation))
                                      : JournalWithConfirmation(entries, stand_ins, confirmation);
    if (!done) return false;
    m_process->WithOffJournal([&](PrintProcessState::OffJournal& off) {
        off.held.erase(order_id);
        off.printed.erase(order_id);
    });
    KeepReserveWhenDone();
    return true;
}

bool CPrintSpool::JournalWithConfirmation(const std::vector<JournalEntry>& entries,
                                          const std::vector<std::int64_t>& stand_ins,
                                          const PendingConfirmation& confirmation) {
    const std::vector<std::int64_t> ids = m_store->AddAll(entries, m_clock->WallMs(), &confirmation);
    if (!Wrote(!ids.empty())) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::size_t i = 0; i < stand_ins.size(); ++i) {
        Lane& lane = m_lanes[entries[i].target];
        if (lane.active.count(stand_ins[i])) m_renumbered[stand_ins[i]] = ids[i];
        for (Job& job : lane.jobs) {
            if (job.journal_id == stand_ins[i]) job.journal_id = ids[i];
        }
    }
    return true;
}

void CPrintSpool::ConfirmationDone(const std::string& order_id) { Wrote(m_store->ConfirmationDone(order_id)); }

bool CPrintSpool::ConfirmationSent(const std::string& order_id) {
    return !m_store->Usable() || Wrote(m_store->ConfirmationSent(order_id));
}

void CPrintSpool::ConfirmationAccepted(const std::string& order_id, const std::string& order_no) {
    Wrote(m_store->ConfirmationAccepted(Confirmation(order_id, order_no)));
}

void CPrintSpool::LeaveConfirmations(const std::vector<PendingConfirmation>& unsent, bool journaled) {
    if (journaled && m_store->Usable()) return;
    std::vector<std::pair<std::string, std::string>> orders;
    for (const PendingConfirmation& pending : unsent) orders.emplace_back(pending.order_id, pending.order_no);
    m_process->LeaveConfirmations(m_options.account, std::move(orders));
}

std::vector<PendingConfirmation> CPrintSpool::AdoptConfirmations() {
    std::vector<PendingConfirmation> adopted;
    for (const auto& order : m_process->AdoptConfirmations(m_options.account)) {
        adopted.push_back(Confirmation(order.first, order.second));
    }
    return adopted;
}

std::vector<PendingConfirmation> CPrintSpool::PendingConfirmations() {
    // Resumed whatever the wall clock says of their age: a clock set ahead
    // must not drop a fresh order's confirmation, and the vendor refuses a
    // stale one harmlessly.
    std::vector<PendingConfirmation> resumed;
    for (const PendingConfirmation& pending : m_store->PendingConfirmations()) {
        if (pending.account.empty() || pending.account == m_options.account) resumed.push_back(pending);
    }
    return resumed;
}

CPrintSpool::OrderSlot& CPrintSpool::SlotFor(const std::string& key, const std::string& order_id,
                                             const std::string& order_no) {
    OrderSlot& slot = m_orders[key];
    if (slot.jobs == 0 && slot.seq == 0) {
        slot.order_id = order_id;
        slot.order_no = order_no;
        slot.seq = m_next_seq++;
        slot.first = m_clock->Now();
        slot.next_try = slot.first;
    }
    return slot;
}

void CPrintSpool::SetVerdictTaker(VerdictTaker take) { m_verdict_taker = std::move(take); }

void CPrintSpool::DueVerdict(OrderSlot& slot, bool fetched, bool confirmed_here, const std::string& status) {
    slot.verdict = false;
    Verdict verdict;
    verdict.order_id = slot.order_id;
    verdict.order_no = slot.order_no;
    verdict.fetched = fetched;
    verdict.waits_for_shop = fetched && StatusWaitsForShop(status);
    verdict.confirmed_here = fetched && confirmed_here;
    verdict.status = status;
    if (m_verdict_taker) m_verdicts.push_back(std::move(verdict));
}

void CPrintSpool::AwaitVerdict(const std::string& order_id, const std::string& order_no) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stopping) return;
    OrderSlot& slot = SlotFor(order_id, order_id, order_no);
    if (slot.state == OrderSlot::State::kReady || slot.state == OrderSlot::State::kClosed) {
        // Fetched already: the journal says whose confirmation it is.
        const std::string status = slot.order.order_status;
        lock.unlock();
        const bool here = !StatusWaitsForShop(status) && m_store->ConfirmedHere(order_id);
        lock.lock();
        auto it = m_orders.find(order_id);
        if (it != m_orders.end()) DueVerdict(it->second, true, here, status);
    } else if (slot.state == OrderSlot::State::kGaveUp) {
        DueVerdict(slot, false, false, "");
    } else {
        slot.verdict = true;
        slot.hint = slot.hint || slot.jobs == 0;
    }
    HandOverDue(lock);
    m_cv.notify_all();
}

void CPrintSpool::QueueJob(Job job, const std::string& order_id, const std::string& order_no, bool filled,
                           const CWaimaiOrder* order) {
    OrderSlot& slot = m_orders[job.order_key];
    if (slot.jobs == 0 && slot.seq == 0) {
        SlotFor(job.order_key, order_id, order_no);
        if (filled) {
            slot.state = OrderSlot::State::kReady;
            slot.order = *order;
        }
    } else if (slot.state == OrderSlot::State::kGaveUp) {
        // Asked again after giving up: a fresh start.
        slot.state = OrderSlot::State::kNeedsFetch;
        slot.first = slot.next_try = m_clock->Now();
        slot.pause = std::chrono::milliseconds(0);
    }
    ++slot.jobs;
    m_lanes[job.target].jobs.push_back(std::move(job));
}

void CPrintSpool::QueueOrderJob(std::int64_t journal_id, const std::string& order_id, const std::string& order_no,
                                const std::string& target, bool reprint_mark, TimePoint queued,
                                JournalSource source) {
    Job job;
    job.journal_id = journal_id;
    // A cancellation ticket has a slot of its own: the order's jobs end when
    // it is cancelled, its cancellation ticket prints because it is.
    job.order_key = source == JournalSource::kCancellation ? kCancellationSlot + order_id : order_id;
    job.order_no = order_no;
    job.target = target;
    job.reprint_mark = reprint_mark;
    job.queued = queued;
    job.source = source;
    QueueJob(std::move(job), order_id, order_no, false, nullptr);
}

void CPrintSpool::ReleaseSlot(const std::string& key) {
    auto it = m_orders.find(key);
    if (it != m_orders.end() && --it->second.jobs <= 0 && it->second.state != OrderSlot::State::kFetching &&
        !it->second.follow && !it->second.verdict) {
        EraseSlot(it);
    }
}

std::map<std::string, CPrintSpool::OrderSlot>::iterator CPrintSpool::EraseSlot(
    std::map<std::string, OrderSlot>::iterator slot) {
    if (slot->second.follower) m_handoffs.push_back(HandOff{std::move(slot->second.follower), false, CWaimaiOrder()});
    return m_orders.erase(slot);
}

void CPrintSpool::HandOverDue(std::unique_lock<std::mutex>& lock) {
    if (m_handoffs.empty() && m_verdicts.empty()) return;
    std::vector<HandOff> due = std::exchange(m_handoffs, {});
    std::vector<Verdict> verdicts = std::exchange(m_verdicts, {});
    lock.unlock();
    for (HandOff& handoff : due) handoff.take(handoff.fetched ? &handoff.order : nullptr);
    for (const Verdict& verdict : verdicts) m_verdict_taker(verdict);
    lock.lock();
}

void CPrintSpool::FollowDetails(const std::string& order_id, DetailsTaker take) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_orders.find(order_id);
    if (it != m_orders.end()) it->second.follow = false;
    if (it != m_orders.end() && !m_stopping && it->second.pause.count() == 0 &&
        (it->second.state == OrderSlot::State::kNeedsFetch || it->second.state == OrderSlot::State::kFetching)) {
        it->second.follower = std::move(take);
        return;
    }
    const bool fetched = it != m_orders.end() && (it->second.state == OrderSlot::State::kReady ||
                                                  it->second.state == OrderSlot::State::kClosed);
    m_handoffs.push_back(HandOff{std::move(take), fetched, fetched ? it->second.order : CWaimaiOrder()});
    // Kept only for this.
    if (it != m_orders.end() && it->second.jobs <= 0 && it->second.state != OrderSlot::State::kFetching &&
        !it->second.verdict) {
        EraseSlot(it);
    }
    HandOverDue(lock);
}

std::chrono::milliseconds CPrintSpool::ProbeInterval(const Lane& lane, TimePoint now) const {
    const bool soon = lane.unanswered && now - lane.failing_since < m_options.probe_soon_for;
    return soon ? std::min(m_options.probe_soon, m_options.probe_every) : m_options.probe_every;
}

std::chrono::milliseconds CPrintSpool::NextPause(std::chrono::milliseconds pause) const {
    return NextBackOff(pause, m_options.retry_first, m_options.retry_max);
}

void CPrintSpool::WaitUntil(std::unique_lock<std::mutex>& lock, TimePoint when, bool capped) {
    // Nothing falls due: only a change (a job, a fetch done, a stop) brings work.
    if (when == TimePoint::max()) {
        m_cv.wait(lock);
        return;
    }
    auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(when - m_clock->Now()),
                         std::chrono::milliseconds(0));
    if (capped) left = std::min(left, kLongestNap);
    m_cv.wait_for(lock, left);
}

void CPrintSpool::Wake() {
    { std::lock_guard<std::mutex> lock(m_mutex); }
    m_cv.notify_all();
}

void CPrintSpool::AdoptOrphans() {
    std::lock_guard<std::mutex> adopting(m_adopt_mutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_open_awaited || m_stopping) return;
    }
    const std::vector<PrintProcessState::Orphan> orphans = m_process->Adopt(m_options.account);
    if (orphans.empty()) return;
    // Journaled at once where that tells the intake nothing new: a cashier's
    // print, or an order the journal knows, whose confirmation is durable
    // already and which a crash would otherwise lose for good. Any other goes
    // in with its order's confirmation, as a job the disk refused does.
    std::vector<std::int64_t> ids(orphans.size(), 0);
    if (m_store->Usable()) {
        std::vector<JournalEntry> entries;
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < orphans.size(); ++i) {
            const PrintProcessState::Orphan& orphan = orphans[i];
            const bool by_hand = orphan.source == JournalSource::kReprint;
            if (!by_hand && !m_store->HoldsOrder(orphan.order_id)) continue;
            const JournalSource source =
                by_hand || orphan.source == JournalSource::kCancellation ? orphan.source : JournalSource::kResumed;
            entries.push_back(NewEntry(orphan.order_id, orphan.order_no, orphan.target, source, orphan.reprint_mark));
            at.push_back(i);
        }
        const std::vector<std::int64_t> written =
            entries.empty() ? std::vector<std::int64_t>() : m_store->AddAll(entries, m_clock->WallMs());
        if (!entries.empty()) Wrote(!written.empty());
        for (std::size_t i = 0; i < written.size(); ++i) ids[at[i]] = written[i];
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::size_t i = 0; i < orphans.size(); ++i) {
        const PrintProcessState::Orphan& orphan = orphans[i];
        QueueOrderJob(ids[i] > 0 ? ids[i] : m_process->NextUnjournaledId(), orphan.order_id, orphan.order_no, orphan.target,
                      orphan.reprint_mark, m_clock->Now(), orphan.source);
    }
}

void CPrintSpool::Stop(bool drop_jobs) {
    {
        std::lock_guard<std::mutex> adopting(m_adopt_mutex);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        if (drop_jobs) {
            // Jobs no journal holds: the next sign-in of this account prints them.
            const bool journal = m_store->Usable();
            std::vector<PrintProcessState::Orphan> orphans;
            for (const auto& lane : m_lanes) {
                for (const Job& job : lane.second.jobs) {
                    // The one under way is left by its lane if it does not print.
                    if (job.abandon || lane.second.active.count(job.journal_id) || job.order_key[0] == '#') continue;
                    if (journal && job.journal_id > 0) continue;
                    orphans.push_back({m_options.account, m_orders[job.order_key].order_id, job.order_no, job.target,
                                       job.reprint_mark, job.source});
                }
            }
            m_process->Leave(std::move(orphans));
        }
        if (drop_jobs) {
            for (auto& lane : m_lanes) lane.second.jobs.clear();
            for (auto it = m_orders.begin(); it != m_orders.end();) {
                if (it->second.state == OrderSlot::State::kFetching) {
                    it->second.jobs = 0;
                    ++it;
                } else {
                    it = EraseSlot(it);
                }
            }
        }
    }
    m_cv.notify_all();
    std::unique_lock<std::mutex> lock(m_mutex);
    HandOverDue(lock);
}

void CPrintSpool::RunFetcher() {
    std::vector<std::thread> helpers;
    for (int i = 1; i < m_options.fetchers; ++i) helpers.emplace_back(&CPrintSpool::FetchLoop, this);
    FetchLoop();
    for (std::thread& helper : helpers) helper.join();
}

void CPrintSpool::FetchLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        TimePoint wake;
        // FetchOnce lets the lock go: a stop meanwhile has already notified.
        if (FetchOnce(lock, wake) || m_stopping) continue;
        if (wake == TimePoint::max()) {
            // Idle: asleep until a job, a stop or the daily prune.
            WaitUntil(lock, m_next_prune, false);
        } else {
            WaitUntil(lock, wake, true);
        }
    }
}

bool CPrintSpool::FetchOnce(std::unique_lock<std::mutex>& lock, TimePoint& wake) {
    // An attempt of another sign-in's lane may leave a job to adopt when it
    // ends. Asked before adopting: an attempt over by then has left its job.
    const bool attempting = m_process->Attempting();
    const bool prune = m_clock->Now() >= m_next_prune;
    if (prune) m_next_prune = m_clock->Now() + kPruneEvery;
    lock.unlock();
    // A client left running for weeks ages its journal out as a start would.
    if (prune) {
        m_store->Prune(m_clock->WallMs(), m_options.keep.count());
        ++m_process->journal_changes;
    }
    AdoptOrphans();
    lock.lock();
    if (!m_deferred.empty()) {
        lock.unlock();
        TakeOverDeferred();
        lock.lock();
    }
    const TimePoint now = m_clock->Now();
    OrderSlot* next = nullptr;
    std::string key;
    wake = m_deferred.empty() && !attempting ? TimePoint::max() : now + kLongestNap;
    for (auto& entry : m_orders) {
        OrderSlot& slot = entry.second;
        if (slot.state != OrderSlot::State::kNeedsFetch) continue;
        if (slot.next_try > now) {
            wake = std::min(wake, slot.next_try);
        } else if (!next || slot.seq < next->seq) {
            next = &slot;
            key = entry.first;
        }
    }
    if (!next) return false;
    next->state = OrderSlot::State::kFetching;
    const std::string id = next->order_id;
    const std::string order_no = next->order_no;
    const std::uint64_t seq = next->seq;
    lock.unlock();

    CWaimaiOrder order;
    bool refused = false;
    bool ok = m_fetcher->FetchDetails(id, order_no, m_options.account, order, refused);
    if (ok && (order.id != id || (!order_no.empty() && order.order_no != order_no))) {
        // An empty or foreign "data" would print a blank or wrong receipt.
        LOG_INFO("order detail answer is not the order asked for, order id:" << id << " order no:" << order_no);
        ok = false;
    }
    // Only what is not waiting for the shop needs the journal's word.
    const bool confirmed_here = ok && !StatusWaitsForShop(order.order_status) && m_store->ConfirmedHere(id);

    lock.lock();
    auto it = m_orders.find(key);
    if (it == m_orders.end() || it->second.seq != seq) return true;
    OrderSlot& slot = it->second;
    if (slot.follower) m_handoffs.push_back(HandOff{std::exchange(slot.follower, nullptr), ok, ok ? order : CWaimaiOrder()});
    if (refused) {
        m_refused.Add(id, m_clock->WallMs());
        LOG_INFO("order detail refused by the vendor, not asked for again today, order no:" << order_no);
    }
    const bool given_up = !ok && (refused || m_clock->Now() - slot.first >= m_options.give_up);
    if (slot.verdict && (ok || given_up)) DueVerdict(slot, ok, confirmed_here, order.order_status);
    // A verdict still owed: the failed fetch is tried again below.
    if (slot.jobs <= 0 && !slot.verdict) {
        if (slot.follow) {
            // Kept for the follower on its way with what this fetch got; not fetched again.
            slot.state = ok ? OrderSlot::State::kReady : OrderSlot::State::kGaveUp;
            if (ok) slot.order = std::move(order);
        } else {
            EraseSlot(it);
        }
        HandOverDue(lock);
        return true;
    }
    if (ok && slot.cancelled) {
        slot.order = std::move(order);
        slot.state = OrderSlot::State::kClosed;
    } else if (ok && slot.hint && !PushedOrderPrints(order.order_status, confirmed_here)) {
        // A push names an order, it does not vouch for it: one taken by
        // someone else or closed meanwhile (or a forged frame naming an old
        // order) is not printed.
        LOG_INFO("order status not for print (" << order.order_status << "), order no:" << order_no);
        slot.order = std::move(order);
        slot.state = OrderSlot::State::kClosed;
    } else if (ok) {
        slot.order = std::move(order);
        slot.state = OrderSlot::State::kReady;
    } else if (given_up) {
        slot.state = OrderSlot::State::kGaveUp;
        LOG_INFO("order detail fetch given up, not printed, order no:" << order_no << " order id:" << id);
        if (slot.jobs <= 0) EraseSlot(it);
    } else {
        slot.pause = NextPause(slot.pause);
        slot.next_try = m_clock->Now() + slot.pause;
        slot.state = OrderSlot::State::kNeedsFetch;
        LOG_INFO("order detail fetch failed, retry in " << slot.pause.count() << " ms, order no:" << order_no);
    }
    m_cv.notify_all();
    HandOverDue(lock);
    return true;
}

bool CPrintSpool::FetchStep(TimePoint& wake) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return FetchOnce(lock, wake);
}

bool CPrintSpool::LaneStep(const std::string& target, TimePoint& wake) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return LaneOnce(target, lock, wake);
}

std::vector<std::string> CPrintSpool::LaneTargets() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> targets;
    for (const auto& lane : m_lanes) targets.push_back(lane.first);
    return targets;
}

void CPrintSpool::RunShouyinLane() { RunLane(kShouyinTarget); }

void CPrintSpool::RunKitchenLanes() {
    std::vector<std::thread> lanes;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        for (auto& entry : m_lanes) {
            if (!IsKitchen(entry.first) || entry.second.has_worker) continue;
            entry.second.has_worker = true;
            lanes.emplace_back(&CPrintSpool::RunLane, this, entry.first);
        }
        m_cv.wait(lock);
    }
    lock.unlock();
    for (std::thread& lane : lanes) lane.join();
}

std::vector<CPrintSpool::Ending> CPrintSpool::TakeEndedJobs(const std::string& target, Lane& lane) {
    std::vector<Ending> ended;
    // Asked under m_mutex, but the printer list has a lock of its own and
    // never calls back here.
    const bool deleted = !m_ports->Exists(target);
    const TimePoint now = m_clock->Now();
    for (auto it = lane.jobs.begin(); it != lane.jobs.end();) {
        std::string note;
        if (it->abandon) {
            note = kFailAbandoned;
        } else if (deleted) {
            note = kFailPrinterDeleted;
        } else {
            auto slot = m_orders.find(it->order_key);
            const bool details = slot == m_orders.end() || slot->second.state == OrderSlot::State::kReady;
            const bool fetching = slot != m_orders.end() && slot->second.state == OrderSlot::State::kFetching;
            if (slot != m_orders.end() && slot->second.state == OrderSlot::State::kGaveUp) {
                note = kFailNoDetails;
            } else if (slot != m_orders.end() && slot->second.state == OrderSlot::State::kClosed) {
                note = slot->second.cancelled ? std::string(kFailOrderCancelled)
                                              : StatusNotForPrintNote(slot->second.order.order_status);
            } else if (now - it->queued >= m_options.give_up && !fetching) {
                // Behind a dead printer every job of the same age ends together.
                note = details ? kFailGaveUp : kFailNoDetails;
            }
        }
        if (note.empty()) {
            ++it;
            continue;
        }
        ended.push_back(Ending{it->journal_id, it->order_no, note});
        const std::string key = it->order_key;
        it = lane.jobs.erase(it);
        ReleaseSlot(key);
    }
    return ended;
}

void CPrintSpool::Fail(const Ending& ending, const std::string& target) {
    if (ending.journal_id > 0) {
        Wrote(m_store->SetState(ending.journal_id, JournalState::kFailed, false, ending.note, m_clock->WallMs()));
    }
    LOG_INFO("print job ended without printing (" << ending.note << "), order no:" << ending.order_no
                                                  << " printer:" << m_ports->Name(target));
}

void CPrintSpool::RunLane(const std::string& target) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        TimePoint wake;
        if (!LaneOnce(target, lock, wake)) WaitUntil(lock, wake, true);
    }
}

bool CPrintSpool::LaneOnce(const std::string& target, std::unique_lock<std::mutex>& lock, TimePoint& wake) {
    Lane& lane = m_lanes[target];
    const std::vector<Ending> ended = TakeEndedJobs(target, lane);
    if (!ended.empty()) {
        ++m_in_flight;
        lock.unlock();
        for (const Ending& ending : ended) Fail(ending, target);
        lock.lock();
        --m_in_flight;
        HandOverDue(lock);
        return true;
    }
    // The oldest job whose order is known; one still waiting for its
    // details does not hold up those behind it.
    // An order whose fetch is merely under way is waited for, so that
    // tickets come out in push order.
    auto job_it = lane.jobs.end();
    wake = TimePoint::max();
    // A job falls due for its give-up even while nothing else happens.
    for (const Job& job : lane.jobs) wake = std::min(wake, job.queued + m_options.give_up);
    for (auto it = lane.jobs.begin(); it != lane.jobs.end(); ++it) {
        auto slot = m_orders.find(it->order_key);
        if (slot == m_orders.end() || slot->second.state == OrderSlot::State::kReady) {
            job_it = it;
            break;
        }
        const TimePoint slow = slot->second.first + m_options.slow_fetch;
        if (slot->second.pause.count() == 0 && m_clock->Now() < slow) {
            wake = std::min(wake, slow);
            break;
        }
    }
    if (job_it == lane.jobs.end()) return false;
    if (lane.next_try > m_clock->Now()) {
        const bool probed = lane.probed && lane.pause > ProbeInterval(lane, m_clock->Now());
        if (probed && m_clock->Now() >= lane.next_probe) {
            // A printer back before its pause is over prints at once.
            lane.next_probe = m_clock->Now() + ProbeInterval(lane, m_clock->Now());
            lock.unlock();
            const bool ready = m_ports->Ready(target);
            lock.lock();
            if (ready) m_lanes[target].next_try = TimePoint();
            return true;
        }
        wake = std::min(wake, lane.next_try);
        if (probed) wake = std::min(wake, lane.next_probe);
        return false;
    }
    // The lane of a sign-in that just ended may still be writing to it.
    if (!m_process->ClaimPrinter(target)) {
        wake = std::min(wake, m_clock->Now() + kPrinterBusyPoll);
        return false;
    }
    // A printer that holds several jobs is handed the next receipts while
    // one completes; a run never passes a job that is not ready to print.
    std::vector<Job> run{*job_it};
    if (job_it->source != JournalSource::kCancellation && m_ports->Depth(target) > 1) {
        for (auto it = std::next(job_it); it != lane.jobs.end() && run.size() < kLongestRun; ++it) {
            auto slot = m_orders.find(it->order_key);
            const bool ready = slot == m_orders.end() || slot->second.state == OrderSlot::State::kReady;
            if (!ready || it->abandon || it->source == JournalSource::kCancellation) break;
            run.push_back(*it);
        }
    }
    std::vector<CWaimaiOrder> orders;
    for (const Job& job : run) {
        auto slot = m_orders.find(job.order_key);
        orders.push_back(slot != m_orders.end() ? slot->second.order : CWaimaiOrder());
        m_process->Claim(job.journal_id);
        lane.active[job.journal_id] = false;
    }
    ++m_in_flight;
    lock.unlock();

    // A start after a crash looks the queue's job up instead of printing blind.
    const auto queued = [this, &run](std::size_t i, int queue_job, const std::string& name) {
        if (run[i].journal_id > 0) Wrote(m_store->SetQueueJob(run[i].journal_id, queue_job, name, m_clock->WallMs()));
    };
    if (run.size() == 1) {
        Job& job = run.front();
        if (job.journal_id > 0) {
            Wrote(m_store->SetState(job.journal_id, JournalState::kPrinting, true, "", m_clock->WallMs()));
        }
        const PrintOutcome outcome =
            job.source == JournalSource::kCancellation
                ? m_ports->PrintCancellation(target, orders.front(), job.reprint_mark)
                : m_ports->PrintNoting(target, orders.front(), job.reprint_mark,
                                       [&queued](int queue_job, const std::string& name) { queued(0, queue_job, name); });
        EndAttempt(target, job, orders.front(), outcome, false, lock);
    } else {
        std::vector<PrintPorts::RunItem> items;
        for (std::size_t i = 0; i < run.size(); ++i) items.push_back({&orders[i], run[i].reprint_mark});
        // A lane whose engine stops hands nothing more over.
        const auto handing = [this, &run](std::size_t i) {
            {
                std::lock_guard<std::mutex> stopping(m_mutex);
                if (m_stopping) return false;
            }
            if (run[i].journal_id > 0) {
                Wrote(m_store->SetState(run[i].journal_id, JournalState::kPrinting, true, "", m_clock->WallMs()));
            }
            return true;
        };
        std::vector<PrintOutcome> outcomes = m_ports->PrintRun(target, items, handing, queued);
        PrintOutcome kept;
        kept.kind = PrintOutcome::Kind::kNotReady;
        kept.reason = "not handed over";
        outcomes.resize(run.size(), kept);
        const PrintOutcome* failure = nullptr;
        for (std::size_t i = 0; i < run.size(); ++i) {
            // What was taken back behind an unprinted job earns the lane no
            // pause of its own, and waits for the same reason.
            PrintOutcome outcome = outcomes[i];
            if (failure) {
                outcome.status = failure->status;
                outcome.reason = failure->reason;
            }
            EndAttempt(target, run[i], orders[i], outcome, failure != nullptr, lock);
            if (!failure && outcome.kind != PrintOutcome::Kind::kPrinted) failure = &outcomes[i];
        }
    }
    m_process->ReleasePrinter(target);
    lock.lock();
    --m_in_flight;
    HandOverDue(lock);
    return true;
}

void CPrintSpool::EndAttempt(const std::string& target, Job job, const CWaimaiOrder& order,
                             const PrintOutcome& outcome, bool behind, std::unique_lock<std::mutex>& lock) {
    const bool printed = outcome.kind == PrintOutcome::Kind::kPrinted;

    lock.lock();
    const std::int64_t claimed = job.journal_id;
    auto renumbered = m_renumbered.find(job.journal_id);
    if (renumbered != m_renumbered.end()) {
        job.journal_id = renumbered->second;
        m_renumbered.erase(renumbered);
    }
    Lane& after = m_lanes[target];
    auto current = std::find_if(after.jobs.begin(), after.jobs.end(),
                                [&](const Job& j) { return j.journal_id == job.journal_id; });
    const bool abandoned = after.active[claimed];
    after.active.erase(claimed);
    if (!behind) {
        after.status = outcome.status;
        after.reason = outcome.reason;
    }
    const bool deleted = !printed && !m_ports->Exists(target);
    const bool expired = !printed && m_clock->Now() - job.queued >= m_options.give_up;
    const char* note = abandoned ? kFailAbandoned : deleted ? kFailPrinterDeleted : expired ? kFailGaveUp : nullptr;
    const bool ends = printed || note;
    if (ends && current != after.jobs.end()) {
        after.jobs.erase(current);
        ReleaseSlot(job.order_key);
    } else if (!ends && current != after.jobs.end() && outcome.partial) {
        current->reprint_mark = true;
    }
    if (printed && !behind) {
        after.pause = std::chrono::milliseconds(0);
        after.next_try = TimePoint();
        after.last_ms = ElapsedMs(job.queued);
        after.last_wall_ms = m_clock->WallMs();
    } else if (!printed && !behind) {
        if (after.pause.count() == 0) after.failing_since = m_clock->Now();
        after.pause = NextPause(after.pause);
        after.next_try = m_clock->Now() + after.pause;
        // Cut off mid-ticket, or silent after it: the printer took the
        // connection and answered before the job, and will again.
        after.probed = !outcome.partial;
        after.unanswered = outcome.status == "unreachable" || outcome.status == "unknown";
        after.next_probe = m_clock->Now() + ProbeInterval(after, m_clock->Now());
    }
    const long long pause_ms = after.pause.count();
    const bool probed = !printed && after.probed && after.pause > ProbeInterval(after, m_clock->Now());
    const bool stopping = m_stopping;
    lock.unlock();

    const std::int64_t wall = m_clock->WallMs();
    const bool journaled = job.journal_id > 0;
    if (printed) {
        if (journaled && !Wrote(m_store->SetState(job.journal_id, JournalState::kPrinted, false, "", wall))) {
            m_process->PrintedUnjournaled(job.journal_id);
            m_process->WithOffJournal(
                [&](PrintProcessState::OffJournal& off) { off.marks.push_back(job.journal_id); });
        }
        if (journaled) {
            JournalPrintedOffJournal();
        } else if (job.source != JournalSource::kReprint && job.order_key[0] != '#' && m_store->Usable()) {
            JournalEntry entry =
                NewEntry(order.id.empty() ? job.order_key : order.id, job.order_no, target, job.source);
            entry.state = JournalState::kPrinted;
            m_process->WithOffJournal(
                [&](PrintProcessState::OffJournal& off) { off.printed[job.order_key].push_back(entry); });
            JournalPrintedOffJournal();
        }
    } else if (note) {
        Fail(Ending{job.journal_id, job.order_no, note}, target);
    } else if (journaled) {
        // The mark is kept before the job can be resumed as merely waiting.
        if (outcome.partial && !Wrote(m_store->MarkReprint(job.journal_id, wall))) {
            m_process->MarkedUnjournaled(job.journal_id);
        }
        Wrote(m_store->SetState(job.journal_id, JournalState::kWaiting, false, outcome.reason, wall));
    }
    if (!printed && !note && stopping && (!m_store->Usable() || job.journal_id < 0) && job.order_key[0] != '#') {
        m_process->Leave({{m_options.account, order.id.empty() ? job.order_key : order.id, job.order_no, target,
                           job.reprint_mark || outcome.partial, job.source}});
    }
    if (!printed && !note) {
        const char* sooner = probed ? ", sooner once it is back" : "";
        if (outcome.kind == PrintOutcome::Kind::kNotReady) {
            LOG_INFO("printer not ready (" << outcome.reason << "), order no:" << job.order_no << " printer:"
                                           << m_ports->Name(target) << ", retry in " << pause_ms << " ms" << sooner);
        } else {
            LOG_INFO("print failed (" << outcome.reason << "), order no:" << job.order_no << " printer:"
                                      << m_ports->Name(target) << ", retry in " << pause_ms << " ms" << sooner);
        }
    }
    m_process->End(claimed);
}


std::vector<PrintTargetStatus> CPrintSpool::Snapshot() {
    // Every printer the shop has, whether or not it had a job yet.
    std::set<std::string> targets{kShouyinTarget};
    for (const std::string& kitchen : m_ports->KitchenTargets()) targets.insert(kitchen);
    std::vector<PrintTargetStatus> result;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_lanes) {
            // A deleted printer's lane stays listed while it still holds jobs.
            if (!entry.second.jobs.empty() || !entry.second.active.empty()) targets.insert(entry.first);
        }
        for (const std::string& target : targets) {
            PrintTargetStatus status;
            status.target = target;
            auto lane = m_lanes.find(target);
            if (lane != m_lanes.end()) {
                status.status = lane->second.status;
                status.reason = lane->second.reason;
                status.last_push_to_paper_ms = lane->second.last_ms;
                status.last_printed_wall_ms = lane->second.last_wall_ms;
                status.waiting = lane->second.jobs.size();
            } else {
                status.status = "unknown";
            }
            result.push_back(status);
        }
    }
    for (PrintTargetStatus& status : result) status.name = m_ports->Name(status.target);
    return result;
}

std::vector<JournalEntry> CPrintSpool::History(std::size_t count) { return m_store->Recent(count); }

std::vector<JournalEntry> CPrintSpool::OrderJobs(const std::string& order_id) { return m_store->OfOrder(order_id); }

std::uint64_t CPrintSpool::JournalChanges() { return m_process->journal_changes; }

bool CPrintSpool::Retry(std::int64_t journal_id) {
    WaitOpen();
    JournalEntry entry;
    if (!m_store->Get(journal_id, entry) || entry.state == JournalState::kPrinted) return false;
    // Another shop's order is fetched and printed only under its own sign-in.
    if (!entry.account.empty() && entry.account != m_options.account) return false;
    m_process->AbandonAsked(journal_id, false);
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Lane& lane = m_lanes[entry.target];
        queued = lane.active.count(journal_id) ||
                 std::any_of(lane.jobs.begin(), lane.jobs.end(),
                             [&](const Job& job) { return job.journal_id == journal_id; });
        if (queued) {
            lane.next_try = TimePoint();
            lane.pause = std::chrono::milliseconds(0);
        } else if (m_stopping || !m_ports->Exists(entry.target)) {
            return false;
        }
    }
    if (!queued) {
        // No lane holds it: it is written back to waiting before a lane gets it.
        Wrote(m_store->SetState(journal_id, JournalState::kWaiting, false, "retry asked", m_clock->WallMs()));
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return false;
        QueueOrderJob(entry.id, entry.order_id, entry.order_no, entry.target, entry.reprint, m_clock->Now(),
                      entry.source);
    }
    m_cv.notify_all();
    return true;
}

bool CPrintSpool::Abandon(std::int64_t journal_id) {
    WaitOpen();
    JournalEntry entry;
    if (!m_store->Get(journal_id, entry) || entry.state == JournalState::kPrinted ||
        entry.state == JournalState::kFailed) {
        return false;
    }
    bool lane_owns = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Lane& lane = m_lanes[entry.target];
        auto active = lane.active.find(journal_id);
        if (active != lane.active.end()) {
            active->second = true;
            lane_owns = true;
        }
        for (Job& job : lane.jobs) {
            if (job.journal_id != journal_id) continue;
            job.abandon = true;
            lane_owns = true;
        }
    }
    // Another sign-in's lane is attempting it: should the attempt end
    // unprinted, this one's take-over must not print it.
    lane_owns = lane_owns || m_process->Holds(journal_id);
    LOG_INFO("print abandon asked, order no:" << entry.order_no << " printer:" << m_ports->Name(entry.target));
    if (lane_owns) {
        // Kept for a later sign-in, and for the next start should the client
        // die before the lane ends it.
        m_process->AbandonAsked(journal_id, true);
        Wrote(m_store->MarkAbandonAsked(journal_id, m_clock->WallMs()));
        m_cv.notify_all();
        return true;
    }
    // Left waiting by an earlier run and held by no lane.
    return Wrote(m_store->SetState(journal_id, JournalState::kFailed, false, kFailAbandoned, m_clock->WallMs()));
}
