#include "print/engine/engine_state.h"

#include <algorithm>

#include "base/loginit.h"

namespace {

// The snapshot shows the orders of the last day.
constexpr std::int64_t kRecentMs = 24LL * 3600 * 1000;

}  // namespace

void EngineState::Open() {
    const std::int64_t wall = m_clock->WallMs();
    const TimePoint now = m_clock->Now();
    m_changed = true;
    if (!m_store->Open(wall, m_options.keep.count())) {
        LOG_INFO("print journal unavailable: orders are de-duplicated in memory only until the next start");
        return;
    }
    m_next_prune = now + std::chrono::hours(24);
    m_started_in_gap = m_store->ReserveGivenUp() || m_options.journal_lost;
    if (m_store->ReserveGivenUp()) {
        LOG_INFO("print journal: the last run met a full disk; orders recovered now are printed marked");
    }
    if (m_options.journal_lost) {
        LOG_INFO("print journal: lost with the damaged database; orders recovered now are printed marked");
    }
    // Numbered above every id the journal ever gave: an id is never a stand-in.
    m_next_id = m_store->HighestId() + 1;
    for (const JournalEntry& row : m_store->Recent(m_options.history)) RememberRow(row);
    for (const JournalEntry& row : m_store->Since(wall - kRecentMs)) RememberRow(row);
    for (const JournalEntry& entry : m_store->Unfinished()) {
        m_next_id = std::max(m_next_id, entry.id + 1);
        Resume(entry, wall, now);
    }
    // Resumed whatever the wall clock says of their age: a clock set ahead
    // must not drop a fresh order's confirmation, and the vendor refuses a
    // stale one harmlessly.
    for (const PendingConfirmation& pending : m_store->PendingConfirmations()) ResumeConfirmation(pending);
}

void EngineState::Resume(JournalEntry entry, std::int64_t wall, TimePoint now) {
    // Age counts from when the job was journaled; a clock set back makes
    // it young, never negative.
    const Milliseconds age(std::max<std::int64_t>(0, wall - entry.created_ms));
    if (entry.note == kAbandonAsked) {
        // Cut off mid-write: a copy retried later says it may be a second one.
        if (entry.state == JournalState::kPrinting) entry.reprint = true;
        entry.state = JournalState::kFailed;
        entry.note = kFailAbandoned;
        Touch(entry);
        return;
    }
    if (age >= m_options.give_up) {
        // As an abandoned one: a copy the cashier asks for later says it may be a second.
        if (entry.state == JournalState::kPrinting) entry.reprint = true;
        entry.state = JournalState::kFailed;
        entry.note = kFailGaveUp;
        Touch(entry);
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
        entry.state = JournalState::kPrinted;
        entry.note.clear();
        Touch(entry);
        LOG_INFO("print job found completed by the print queue, order no:" << entry.order_no
                                                                           << " printer:" << entry.target);
        return;
    }
    // Whether paper came out of a write that was cut short is unknown:
    // printed again, and the copy says so.
    const bool interrupted = entry.state == JournalState::kPrinting && fate == QueuedFate::kMayHavePrinted;
    if (entry.state == JournalState::kPrinting) {
        entry.state = JournalState::kWaiting;
        entry.note = "interrupted";
    }
    const bool intake = entry.source != JournalSource::kReprint && entry.source != JournalSource::kCancellation;
    if (intake) entry.source = JournalSource::kResumed;
    // After a run that met a full disk, a job may have printed with its
    // printed mark refused; the reserve made again ends what the gap tells.
    if (interrupted || m_started_in_gap) entry.reprint = true;
    LOG_INFO("print job resumed, order no:" << entry.order_no << " printer:" << entry.target
                                            << (entry.reprint ? " (reprint)" : ""));
    const std::string order_id = entry.order_id;
    if (intake) {
        m_seen.Add(order_id, now, m_options.keep);
        m_taken.Add(order_id + "\n" + entry.target, now, m_options.keep);
    }
    const std::string key = SlotKey(entry);
    QueueJob(std::move(entry), key, now - age, nullptr);
    if (intake) m_slots[order_id].hint = true;
}

void EngineState::ResumeConfirmation(const PendingConfirmation& pending) {
    LOG_INFO("auto confirm resumed, order no:" << pending.order_no << " id:" << pending.order_id);
    Confirmation& confirmation = m_confirmations[pending.order_id];
    confirmation.row = pending;
    confirmation.state = Confirmation::State::kAwaiting;
    confirmation.journaled = true;
    AwaitVerdict(pending.order_id, pending.order_no, pending.account);
}
