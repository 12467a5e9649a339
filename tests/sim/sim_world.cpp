/*
 * Plays the journal's disk, the printers and the order vendor in memory, with faults set by the
 * day or drawn from random generators. A journal change first asks the private `Write` whether the
 * disk takes it, then alters the maps and calls `Written`, so a hook finds the change in place.
 * `SetState` notes which entry a target is printing, and the printers read that note to tie each
 * sheet of paper to its entry. The till queue, `kShouyinTarget`, adds a job record that outlives
 * an attempt cut off by `SimCrash`, and `SettleQueuedJob` later decides its fate.
 */
#include "sim/sim_world.h"

#include <algorithm>
#include <deque>

#include "api/cwaimaiorder.h"

namespace {

// Gives 0 to 99, so `Percent(rng) < n` holds for about n draws in a hundred: never for 0, always
// for 100. Each call uses up one number, so an added or dropped call changes what later draws of
// that generator give.
int Percent(std::mt19937_64& rng) { return static_cast<int>(rng() % 100); }

// Every other state counts as unfinished: `Prune` keeps such entries at any age and `Unfinished`
// returns them.
bool Finished(const JournalEntry& entry) {
    return entry.state == JournalState::kPrinted || entry.state == JournalState::kFailed;
}

}  // namespace

std::int64_t SimClock::Ms(TimePoint when) {
    // The far end needs its own case: on a clock that counts nanoseconds, dividing it down would
    // give about 9.2e12 ms, which reads like an ordinary moment.
    if (when == TimePoint::max()) return INT64_MAX;
    return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
}

bool SimStore::Open(std::int64_t now_ms, std::int64_t keep_ms) {
    if (unreadable) return false;
    // Set before pruning, because `Prune` asks `OfOrder`, which returns nothing while the store is
    // closed; accepted confirmations would then be dropped although their entries remain.
    m_open = true;
    Prune(now_ms, keep_ms);
    return true;
}

void SimStore::Prune(std::int64_t now_ms, std::int64_t keep_ms) {
    // Age is measured from the last entry when the clock is ahead of it, so a wall clock set
    // forward does not empty the journal. With the last entry at 1000, now 9000 and 3000 to keep,
    // the limit is -2000 and that entry stays; by the clock alone it would be 6000 and the entry
    // would go.
    std::int64_t newest = now_ms;
    if (!m_entries.empty()) newest = std::min(now_ms, m_entries.rbegin()->second.created_ms);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // The comparison is strict: an entry exactly `keep_ms` old stays.
        it = Finished(it->second) && it->second.created_ms < newest - keep_ms ? m_entries.erase(it) : std::next(it);
    }
    for (auto it = m_confirm_stage.begin(); it != m_confirm_stage.end();) {
        // An accepted confirmation (stage 2) lasts as long as its order has an entry, since
        // `ConfirmedHere` answers from it. Entries are pruned first, so an order whose last entry
        // has just gone loses its confirmation in the same pass.
        if (it->second < 2 || !OfOrder(it->first).empty()) {
            ++it;
            continue;
        }
        m_confirmations.erase(it->first);
        it = m_confirm_stage.erase(it);
    }
}

// Reprints do not count, so an order whose entries for the target are all reprints is not held
// there.
bool SimStore::Holds(const std::string& order_id, const std::string& target) {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) {
        return e.second.order_id == order_id && e.second.target == target && e.second.source != JournalSource::kReprint;
    });
}

bool SimStore::HoldsOrder(const std::string& order_id) {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) {
        return e.second.order_id == order_id && e.second.source != JournalSource::kReprint;
    });
}

// Taking the reserve back works once the disk has room again; the next time it fills, `Write`
// gives the reserve up afresh.
bool SimStore::KeepReserve() {
    if (full) return false;
    m_reserve_given_up = false;
    return true;
}

// The gate for every change. It must run before the entry is altered, because a lazy write saves
// the entry as it stands here, for `Crash` to put back.
bool SimStore::Write(bool lazy, std::int64_t id) {
    // A few dozen orders' marks fit in the reserve; a day's worth would not.
    constexpr int kReserveRoom = 8;
    // The first write on a full disk fails but frees the reserve. Of the writes that follow while
    // it stays full, the next eight succeed and the ninth fails.
    if (m_open && full && !m_reserve_given_up) {
        m_reserve_given_up = true;
        m_room = kReserveRoom;
        m_last_failed = true;
        return false;
    }
    // The room is counted down only while the disk is full. A refusal by a closed store is not
    // recorded as a disk failure.
    if (!m_open || (full && m_room-- <= 0)) {
        m_last_failed = m_open;
        return false;
    }
    m_last_failed = false;
    // A synced write carries all earlier lazy ones to disk with it, so after it a power cut has
    // nothing left to undo.
    if (!lazy) {
        m_unsynced.clear();
    } else if (m_entries.count(id)) {
        m_unsynced.emplace_back(id, m_entries[id]);
    }
    return true;
}

void SimStore::Written(const char* what) {
    if (after_write) after_write(what);
}

// The gate is asked once for the whole batch, so either all its rows go in or none.
bool SimStore::Write(const JournalBatch& batch) {
    if (!Write(false, 0)) return false;
    for (const JournalEntry& entry : batch.entries) {
        // The true creation time is set when an id first appears; writing the entry again keeps
        // it.
        if (!m_entries.count(entry.id)) m_created_true[entry.id] = true_now;
        m_entries[entry.id] = entry;
        // Keeps the next id above every id the batch brought, so `AddAll` cannot hand out one
        // already in use.
        m_next_id = std::max(m_next_id, entry.id + 1);
    }
    for (const ConfirmationRow& row : batch.confirmations) {
        const std::string& id = row.confirmation.order_id;
        // A row that is done leaves both maps. A pending one has no stage, a sent one has 1, and
        // an accepted one has 2, which keeps the row but hides it from `PendingConfirmations`.
        if (row.stage == ConfirmationStage::kDone) {
            m_confirmations.erase(id);
            m_confirm_stage.erase(id);
            continue;
        }
        m_confirmations[id] = row.confirmation;
        if (row.stage == ConfirmationStage::kPending) {
            m_confirm_stage.erase(id);
        } else {
            m_confirm_stage[id] = row.stage == ConfirmationStage::kSent ? 1 : 2;
        }
    }
    Written("batch");
    return true;
}

std::vector<JournalEntry> SimStore::Since(std::int64_t from_ms) {
    std::vector<JournalEntry> result;
    if (!m_open) return result;
    for (const auto& e : m_entries) {
        if (e.second.created_ms >= from_ms) result.push_back(e.second);
    }
    return result;
}

// Entries and confirmation pass the gate together, so neither is kept without the other. Ids are
// given here, replacing any the caller set, and come back in the order of `entries`; a refused
// write returns none.
std::vector<std::int64_t> SimStore::AddAll(const std::vector<JournalEntry>& entries, std::int64_t now_ms,
                                           const PendingConfirmation* confirmation) {
    if (!Write(false, 0)) return {};
    std::vector<std::int64_t> ids;
    for (JournalEntry entry : entries) {
        entry.id = m_next_id++;
        // These times come from the caller's clock, while `m_created_true` holds the day's true
        // time, so the two can differ when the wall clock is wrong.
        entry.created_ms = entry.updated_ms = now_ms;
        m_entries[entry.id] = entry;
        m_created_true[entry.id] = true_now;
        ids.push_back(entry.id);
    }
    if (confirmation) m_confirmations[confirmation->order_id] = *confirmation;
    Written("add");
    return ids;
}

bool SimStore::SetState(std::int64_t id, JournalState state, bool attempt, const std::string& note,
                        std::int64_t now_ms) {
    // Only the printed mark is lazy: a power cut before the next synced write puts the entry back
    // to its state before the mark, although the paper is out.
    if (!Write(state == JournalState::kPrinted, id)) {
        // The attempt that follows a mark the disk refused is no entry's,
        // nor is one after an attempt that ended.
        auto refused = m_entries.find(id);
        // A refused `kPrinting` clears the target whichever entry held it; any other refused mark
        // clears it only if this entry held it. Otherwise the next sheet would be tied to the
        // wrong entry.
        if (refused != m_entries.end() &&
            (state == JournalState::kPrinting || m_printing[refused->second.target] == id)) {
            m_printing.erase(refused->second.target);
        }
        if (state == JournalState::kPrinted && refused != m_entries.end()) m_marks_refused.insert(id);
        return false;
    }
    // Any later state that reaches the disk settles an earlier refused printed mark.
    m_marks_refused.erase(id);
    auto it = m_entries.find(id);
    if (it != m_entries.end()) {
        it->second.state = state;
        it->second.attempts += attempt ? 1 : 0;
        it->second.note = note;
        it->second.updated_ms = now_ms;
        // A new attempt forgets the queue job of the one before, so the entry cannot be settled by
        // an old job's fate.
        if (attempt) {
            it->second.queue_job = 0;
            it->second.queue_name.clear();
        }
        // A target has one printing entry at a time. When another entry of the same target ends,
        // the one under way keeps its place.
        if (state == JournalState::kPrinting) {
            m_printing[it->second.target] = id;
        } else if (m_printing[it->second.target] == id) {
            m_printing.erase(it->second.target);
        }
    }
    Written("state");
    return true;
}

// True means the disk took the write; an unknown id changes nothing and still gives true.
bool SimStore::SetSource(std::int64_t id, JournalSource source, std::int64_t now_ms) {
    if (!Write(false, id)) return false;
    if (m_entries.count(id)) {
        m_entries[id].source = source;
        m_entries[id].updated_ms = now_ms;
    }
    Written("source");
    return true;
}

bool SimStore::MarkReprint(std::int64_t id, std::int64_t now_ms) {
    if (!Write(false, id)) return false;
    if (m_entries.count(id)) {
        m_entries[id].reprint = true;
        m_entries[id].updated_ms = now_ms;
    }
    Written("reprint");
    return true;
}

bool SimStore::SetQueueJob(std::int64_t id, int job, const std::string& name, std::int64_t now_ms) {
    // Lazy, so a power cut can leave an entry that no longer names the job handed to the queue.
    if (!Write(true, id)) return false;
    auto it = m_entries.find(id);
    if (it != m_entries.end()) {
        it->second.queue_job = job;
        it->second.queue_name = name;
        it->second.updated_ms = now_ms;
    }
    Written("queue job");
    return true;
}

bool SimStore::MarkAbandonAsked(std::int64_t id, std::int64_t now_ms) {
    if (!Write(false, id)) return false;
    auto it = m_entries.find(id);
    // A finished entry keeps its note, and the call still reports success.
    if (it != m_entries.end() && !Finished(it->second)) {
        it->second.note = kAbandonAsked;
        it->second.updated_ms = now_ms;
    }
    Written("abandon");
    return true;
}

// On false, `entry` is left as the caller passed it.
bool SimStore::Get(std::int64_t id, JournalEntry& entry) {
    auto it = m_entries.find(id);
    if (!m_open || it == m_entries.end()) return false;
    entry = it->second;
    return true;
}

std::vector<JournalEntry> SimStore::Unfinished() {
    std::vector<JournalEntry> result;
    if (!m_open) return result;
    for (const auto& e : m_entries) {
        if (!Finished(e.second)) result.push_back(e.second);
    }
    return result;
}

// Newest first by id, while the other lists run from the oldest.
std::vector<JournalEntry> SimStore::Recent(std::size_t limit) {
    std::vector<JournalEntry> result;
    if (!m_open) return result;
    for (auto it = m_entries.rbegin(); it != m_entries.rend() && result.size() < limit; ++it) result.push_back(it->second);
    return result;
}

std::vector<JournalEntry> SimStore::OfOrder(const std::string& order_id) {
    std::vector<JournalEntry> result;
    if (!m_open) return result;
    for (const auto& e : m_entries) {
        if (e.second.order_id == order_id) result.push_back(e.second);
    }
    return result;
}

// A stage recorded earlier for the order stays as it is.
bool SimStore::AddConfirmation(const PendingConfirmation& pending) {
    if (!Write(false, 0)) return false;
    m_confirmations[pending.order_id] = pending;
    Written("confirmation");
    return true;
}

bool SimStore::ConfirmationDone(const std::string& order_id) {
    if (!Write(false, 0)) return false;
    m_confirmations.erase(order_id);
    m_confirm_stage.erase(order_id);
    Written("confirmed");
    return true;
}

bool SimStore::ConfirmationSent(const std::string& order_id) {
    // Synced, as the journal writes it.
    if (!Write(false, 0)) return false;
    // The larger stage wins, so a late "sent" cannot pull an accepted confirmation back among the
    // pending ones. An order without a row gets no stage.
    if (m_confirmations.count(order_id)) m_confirm_stage[order_id] = std::max(m_confirm_stage[order_id], 1);
    Written("confirmation sent");
    return true;
}

bool SimStore::ConfirmationAccepted(const PendingConfirmation& confirmation) {
    if (!Write(false, 0)) return false;
    // A row already there is kept; without one the given row is added, so an order never noted as
    // pending is still known as confirmed.
    m_confirmations.emplace(confirmation.order_id, confirmation);
    m_confirm_stage[confirmation.order_id] = 2;
    Written("confirmation accepted");
    return true;
}

// Sent is enough, even if no acceptance was recorded.
bool SimStore::ConfirmedHere(const std::string& order_id) {
    auto it = m_confirm_stage.find(order_id);
    return m_open && it != m_confirm_stage.end() && it->second >= 1;
}

std::vector<PendingConfirmation> SimStore::PendingConfirmations() {
    std::vector<PendingConfirmation> result;
    if (!m_open) return result;
    for (const auto& c : m_confirmations) {
        auto stage = m_confirm_stage.find(c.first);
        // A confirmation that was sent but not accepted is still listed.
        if (stage == m_confirm_stage.end() || stage->second < 2) result.push_back(c.second);
    }
    return result;
}

// Without a power cut the lazy writes survive. Either way the store is closed until `Open`, and no
// target is printing.
std::vector<JournalEntry> SimStore::Crash(bool power_cut) {
    std::vector<JournalEntry> set_back;
    if (power_cut) {
        // Undone from the last write back, so an entry changed twice ends as it was before the
        // first. If a queue job and then the printed mark were lazy, the first step removes the
        // mark and the second the job. `set_back` gets one item for each undone write, so an id
        // can appear twice.
        for (auto it = m_unsynced.rbegin(); it != m_unsynced.rend(); ++it) {
            m_entries[it->first] = it->second;
            set_back.push_back(it->second);
        }
    }
    m_unsynced.clear();
    m_printing.clear();
    m_open = false;
    m_last_failed = false;
    return set_back;
}

// 0 means that no entry is being printed on the target.
std::int64_t SimStore::Printing(const std::string& target) const {
    auto it = m_printing.find(target);
    return it == m_printing.end() ? 0 : it->second;
}

// Pruning leaves these times alone, so an entry already dropped still has an answer; 0 is for an
// id never seen.
std::int64_t SimStore::CreatedTrueMs(std::int64_t id) const {
    auto it = m_created_true.find(id);
    return it == m_created_true.end() ? 0 : it->second;
}

const std::vector<std::string>& SimPrinters::All() {
    static const std::vector<std::string> all{kShouyinTarget, std::string(kChufangTarget) + "1",
                                              std::string(kChufangTarget) + "2"};
    return all;
}

// A deleted printer is no longer offered, but a print sent to it anyway is answered as refused in
// `Attempt`.
std::vector<std::string> SimPrinters::Routes() {
    std::vector<std::string> routes;
    for (const std::string& target : All()) {
        if (!Deleted(target)) routes.push_back(target);
    }
    return routes;
}

std::vector<std::string> SimPrinters::KitchenTargets() {
    std::vector<std::string> kitchens = Routes();
    kitchens.erase(std::remove(kitchens.begin(), kitchens.end(), kShouyinTarget), kitchens.end());
    return kitchens;
}

bool SimPrinters::Ready(const std::string& target) {
    // One that cuts each ticket short still answers a look at it.
    const PrinterMood mood = m_moods[target];
    return !Deleted(target) &&
           (mood == PrinterMood::kHealthy || mood == PrinterMood::kSlow || mood == PrinterMood::kCuttingShort);
}

// The entry must be marked `kPrinting` in the store beforehand, since that is where the copy's
// journal id comes from; without the mark the copy carries 0.
PrintOutcome SimPrinters::Print(const std::string& target, CWaimaiOrder& order, bool reprint) {
    return Attempt(target, order, reprint, m_store.Printing(target), m_clock.TrueMs(), m_lanes_epoch, true);
}

// `epoch` is the lanes' epoch when the attempt or run began, and `first` is false for later items
// of a run, which are not held to the pause.
PrintOutcome SimPrinters::Attempt(const std::string& target, CWaimaiOrder& order, bool reprint,
                                  std::int64_t journal_id, std::int64_t handed_ms, int epoch, bool first) {
    // An early attempt is noted and still goes ahead, so the rest of the day plays on.
    if (first && m_clock.TrueMs() < m_lanes[target].held_until) {
        m_early.push_back(order.id + " on " + target + ", " +
                          std::to_string(m_lanes[target].held_until - m_clock.TrueMs()) +
                          " ms before its pause was over");
    }
    PaperCopy copy{order.id, target, journal_id, false, reprint, handed_ms};
    // Counted as under way until it returns: a crash inside leaves it so.
    m_interrupted.push_back(copy);
    // If this hook throws, `m_interrupted` keeps the copy, since the matching `pop_back` is not
    // reached.
    if (during_attempt) during_attempt(target, order.id, false);
    PrintOutcome outcome;
    PrinterMood mood = m_deleted.count(target) ? PrinterMood::kRefusing : m_moods[target];
    // Drawn anew for each attempt, so one flaky printer can print, refuse and cut short in turn.
    if (mood == PrinterMood::kFlaky) mood = static_cast<PrinterMood>(m_rng() % kPrinterMoods);
    switch (mood) {
        case PrinterMood::kHealthy:
        case PrinterMood::kSlow:
            // Takes 1000 to 20999 ms, spent before the paper comes out.
            if (mood == PrinterMood::kSlow) m_clock.AdvanceTo(m_clock.TrueMs() + 1000 + m_rng() % 20000);
            outcome.kind = PrintOutcome::Kind::kPrinted;
            outcome.status = "online";
            copy.complete = true;
            m_paper.push_back(copy);
            break;
        case PrinterMood::kOffline:
            outcome.kind = PrintOutcome::Kind::kNotReady;
            outcome.status = "paper out";
            outcome.reason = "paper out";
            break;
        case PrinterMood::kRefusing:
            outcome.status = "unreachable";
            outcome.reason = "refused";
            break;
        case PrinterMood::kCuttingShort:
            outcome.status = "unknown";
            outcome.reason = "closed mid-ticket";
            // The sheet goes on the pile with `complete` still false, and the engine is told that
            // some paper may be out.
            outcome.partial = true;
            m_paper.push_back(copy);
            break;
        case PrinterMood::kPaused:
            outcome.kind = PrintOutcome::Kind::kNotReady;
            outcome.status = "paused";
            outcome.reason = "paused";
            break;
        // The whole ticket comes out while the engine hears of a failure, so the copy is marked
        // ambiguous: a second sheet may well follow it.
        case PrinterMood::kLateFinish:
            outcome.status = "online";
            outcome.reason = "job not completed";
            outcome.partial = true;
            copy.complete = true;
            copy.ambiguous = true;
            m_paper.push_back(copy);
            break;
        case PrinterMood::kFlaky:
            break;
    }
    // Runs with the sheet out but the result not yet returned; a crash here leaves paper the
    // caller never heard of.
    if (outcome.kind == PrintOutcome::Kind::kPrinted && during_attempt) during_attempt(target, order.id, true);
    m_interrupted.pop_back();
    LanePause& lane = m_lanes[target];
    // The lanes were reset during the attempt, so its result must not bring back a failure count
    // or pause from before.
    if (epoch != m_lanes_epoch) {
        lane = LanePause();
    } else if (outcome.kind == PrintOutcome::Kind::kPrinted) {
        lane = LanePause();
    } else {
        // Doubles with each failure in a row: 5, 10, 20 and 40 s, then 80 s cut to 60 s. The cap
        // of 4 on the shift keeps the value from growing without end.
        const std::int64_t pause = std::min<std::int64_t>(5000LL << std::min(lane.failures, 4), 60000);
        ++lane.failures;
        // Only a partial failure holds the lane. Others clear the hold but still count, so a
        // partial one after two of them pauses for 20 s.
        lane.held_until = outcome.partial ? m_clock.TrueMs() + pause : 0;
    }
    return outcome;
}

PrintOutcome SimPrinters::PrintNoting(const std::string& target, CWaimaiOrder& order, bool reprint,
                                      const QueuedHook& queued) {
    if (target != kShouyinTarget) return Print(target, order, reprint);
    const int job = HandToQueue(order, reprint);
    // The job is named to the caller before it prints, so a crash during printing leaves something
    // to ask `SettleQueuedJob` about.
    queued(job, QueueName(job));
    return PrintQueued(job, order, reprint, m_lanes_epoch, true);
}

int SimPrinters::HandToQueue(const CWaimaiOrder& order, bool reprint) {
    // Jobs count from 1 and stay in the map after they end, so a number is not used twice and 0
    // can mean no job.
    const int job = static_cast<int>(m_queued.size()) + 1;
    // The entry and time are taken at hand-over: with two jobs held, the store may name the later
    // one by the time the first prints.
    m_queued[job].copy =
        PaperCopy{order.id, kShouyinTarget, m_store.Printing(kShouyinTarget), false, reprint, m_clock.TrueMs()};
    return job;
}

PrintOutcome SimPrinters::PrintQueued(int job, CWaimaiOrder& order, bool reprint, int epoch, bool first) {
    const std::size_t paper_before = m_paper.size();
    try {
        const PaperCopy& handed = m_queued[job].copy;
        const PrintOutcome outcome = Attempt(kShouyinTarget, order, reprint, handed.journal_id, handed.started_ms, epoch, first);
        m_queued[job].ended = true;
        m_queued[job].printed = outcome.kind == PrintOutcome::Kind::kPrinted;
        return outcome;
    } catch (const SimCrash&) {
        // The sheet count shows whether this job put paper out, so an earlier job's sheet is not
        // taken for its own. `ended` stays false: if nothing was printed, the job's fate is still
        // open.
        m_queued[job].printed = m_paper.size() > paper_before && m_paper.back().complete;
        throw;
    }
}

// Keeps up to two jobs in the queue. Three items go: hand 0 and 1, print 0, hand 2, print 1, print
// 2. The outcomes match the items from the front and may be fewer, when handing stops or a job
// fails.
std::vector<PrintOutcome> SimPrinters::PrintRun(const std::string& target, const std::vector<RunItem>& items,
                                                const HandingHook& handing, const RunQueuedHook& queued) {
    if (target != kShouyinTarget) return PrintPorts::PrintRun(target, items, handing, queued);
    std::vector<PrintOutcome> outcomes;
    std::deque<std::pair<std::size_t, int>> held;
    std::size_t next = 0;
    // The run is one attempt of its lane, whatever sign-in comes meanwhile.
    const int epoch = m_lanes_epoch;
    bool handing_over = true;
    const auto hand = [&] {
        // A refusal ends the handing over for good, but jobs already held are still printed.
        if (!handing(next)) {
            handing_over = false;
            return;
        }
        const int job = HandToQueue(*items[next].order, items[next].reprint);
        queued(next, job, QueueName(job));
        held.emplace_back(next++, job);
    };
    while (handing_over && next < items.size() && held.size() < 2) hand();
    while (!held.empty()) {
        const auto [item, job] = held.front();
        held.pop_front();
        outcomes.push_back(PrintQueued(job, *items[item].order, items[item].reprint, epoch, item == 0));
        const PrintOutcome& last = outcomes.back();
        if (last.kind != PrintOutcome::Kind::kPrinted) {
            // Taken back behind it: a queue that cannot print began nothing;
            // after a failed job the next may have begun as it was cancelled.
            for (const auto& behind : held) {
                QueuedJob& waiting = m_queued[behind.second];
                // Closes the job, so a later question about it draws no second fate.
                waiting.ended = true;
                PrintOutcome back;
                back.kind = PrintOutcome::Kind::kNotReady;
                back.status = last.status;
                back.reason = "taken back";
                // Luck is drawn only after a real failure; a printer that was not ready leaves the
                // held jobs unbegun.
                if (last.kind != PrintOutcome::Kind::kNotReady && m_queue_luck() % 2 == 0) {
                    back.kind = PrintOutcome::Kind::kFailed;
                    back.partial = true;
                    m_paper.push_back(waiting.copy);
                }
                outcomes.push_back(back);
            }
            break;
        }
        if (handing_over && next < items.size()) hand();
    }
    return outcomes;
}

QueuedFate SimPrinters::SettleQueuedJob(const std::string&, int job, const std::string& name) {
    auto it = m_queued.find(job);
    // An unknown job, or a number that now goes with another name, gets the cautious answer.
    if (it == m_queued.end() || name != QueueName(job)) return QueuedFate::kMayHavePrinted;
    QueuedJob& queued = it->second;
    // Checked before `ended`, because a printed job usually has both set.
    if (queued.printed) return QueuedFate::kCompleted;
    if (queued.ended) return QueuedFate::kMayHavePrinted;
    // The fate is drawn once. Asked again, a completed job still says so, while one that never
    // began now answers `kMayHavePrinted`.
    queued.ended = true;
    switch (m_queue_luck() % 3) {
        case 0:
            queued.copy.complete = queued.printed = true;
            m_paper.push_back(queued.copy);
            return QueuedFate::kCompleted;
        case 1:
            return QueuedFate::kNeverBegun;
        default:
            m_paper.push_back(queued.copy);
            return QueuedFate::kMayHavePrinted;
    }
}

SimVendor::Order& SimVendor::Add(const std::string& account, std::int64_t placed_ms) {
    Order order;
    // With `m_next` at 7 the id is "9100007" and the number "7". The returned reference is to the
    // stored order, so changes through it count.
    order.id = "9" + std::to_string(100000 + m_next);
    order.order_no = std::to_string(m_next++);
    order.account = account;
    order.placed_ms = placed_ms;
    return m_orders[order.id] = order;
}

bool SimVendor::Fetch(const std::string& order_id, const std::string& order_no, const std::string& account,
                      CWaimaiOrder& order) {
    auto it = m_orders.find(order_id);
    if (it == m_orders.end()) return false;
    // An order asked for under the wrong account is noted and still answered.
    if (it->second.account != account) foreign_fetches.push_back(order_id + " as " + account);
    // One roll decides everything: with a failure rate of 10, 0 to 9 fail, 10 to 12 answer with
    // the first order in the map, and 13 to 99 answer correctly.
    const int roll = Percent(m_rng);
    if (roll < fetch_failure_percent) return false;
    // Now and then the answer names another order.
    const Order& answer = roll < fetch_failure_percent + 3 ? m_orders.begin()->second : it->second;
    order.id = answer.id;
    order.order_no = answer.order_no;
    order.order_status = answer.status;
    return true;
}

bool SimVendor::FetchDetails(const std::string& order_id, const std::string& order_no, const std::string& account,
                             CWaimaiOrder& order, bool& refused) {
    // The vendor answers for an order it does not have: "订单不存在".
    refused = m_orders.count(order_id) == 0;
    if (refused) ++unknown_fetches[order_id];
    return Fetch(order_id, order_no, account, order);
}

bool SimVendor::Confirm(const std::string& order_id, const std::string&) {
    auto it = m_orders.find(order_id);
    if (it == m_orders.end()) ++unknown_confirms;
    // An unknown order draws no number, as the first test already decides.
    if (it == m_orders.end() || Percent(m_rng) < confirm_failure_percent) return false;
    if (it->second.status == "未处理") it->second.status = "已确认";
    // Repeats are accepted and counted, so a double confirmation shows. The hook then runs with
    // the vendor's side done and the caller not yet told.
    ++it->second.confirmations;
    if (after_confirm) after_confirm(order_id);
    return true;
}

std::vector<NamedOrder> SimVendor::NewOrders(const std::string& account, std::int64_t now_ms) const {
    std::vector<const Order*> listed;
    for (const auto& o : m_orders) {
        // A confirmed order drops off the list, and one placed later than `now_ms` is not visible
        // yet.
        if (o.second.account == account && o.second.status == "未处理" && o.second.placed_ms <= now_ms) {
            listed.push_back(&o.second);
        }
    }
    std::stable_sort(listed.begin(), listed.end(), [](const Order* a, const Order* b) { return a->placed_ms < b->placed_ms; });
    std::vector<NamedOrder> result;
    for (const Order* o : listed) result.push_back(NamedOrder{o->id, o->order_no});
    return result;
}
