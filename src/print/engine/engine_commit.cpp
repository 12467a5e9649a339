/*
 * Runs the engine's state in batches: Batch applies the events, ends the jobs that are due,
 * decides the next operations, writes the changed journal rows in one go and only then hands the
 * operations to the executor. Handlers and decisions share the dirty rows, the open operations and
 * the next wake time as members. Tell delivers the queued notes and the snapshot to the signed-in
 * listeners. After a quit nothing new is decided, and the engine is finished once the last open
 * operation is gone.
 */
#include "print/engine/engine_state.h"

#include <type_traits>
#include <utility>

#include "base/loginit.h"

namespace {

constexpr std::chrono::hours kPruneEvery{24};
// While jobs wait the engine looks again at least this often: a printer
// deleted in the settings meanwhile ends its jobs at once.
constexpr std::chrono::milliseconds kLongestNap{1000};

// The events that bring back an operation's outcome. A new event of that kind must be listed here,
// or Apply drops it after a quit.
template <typename E>
constexpr bool kResult = std::is_same_v<E, ev::FetchDone> || std::is_same_v<E, ev::PrintQueued> ||
                         std::is_same_v<E, ev::PrintDone> || std::is_same_v<E, ev::ProbeDone> ||
                         std::is_same_v<E, ev::ConfirmDone>;

}  // namespace

EngineState::EngineState(const PrintEngineOptions& options)
    : m_options(options),
      m_clock(options.clock),
      m_ports(options.ports),
      m_store(options.store),
      m_executor(options.executor) {}

void EngineState::Apply(EngineEvent& event) {
    std::visit(
        [this](auto& e) {
            using E = std::decay_t<decltype(e)>;
            // After a quit only what the ops in flight bring back still counts.
            if (m_quitting && !kResult<E>) return;
            On(e);
        },
        event);
}

std::shared_ptr<const EngineSnapshot> EngineState::Batch(std::deque<EngineEvent>& events) {
    for (EngineEvent& event : events) Apply(event);
    const TimePoint now = m_clock->Now();
    // The wake time is worked out afresh in each batch, so whatever still waits has to name its
    // time again.
    m_wake = TimePoint::max();
    if (now >= m_next_prune) {
        // A client left running for weeks ages its journal out as a start would.
        m_next_prune = now + kPruneEvery;
        m_store->Prune(m_clock->WallMs(), m_options.keep.count());
    }
    Due(m_next_prune);
    if (!m_jobs.empty()) Due(now + kLongestNap);
    EndDueJobs(now);
    Decided decided;
    if (!m_quitting) {
        DecideFetches(now, decided);
        DecideLanes(now, decided);
        DecideConfirmation(now, decided);
    }
    // Written before anything is handed out, because Hand lets a confirmation go only when its row
    // is durable.
    const bool durable = Commit();
    Hand(decided, durable);
    if (m_quitting && !m_stopped) {
        m_stopped = true;
        m_executor->Stop();
    }
    // Asked for only after Commit, which sets this time when the disk refuses the batch and clears
    // it when a write goes through.
    Due(m_retry_write);
    m_executor->WakeAt(m_quitting ? TimePoint::max() : m_wake);
    return m_changed ? BuildSnapshot() : nullptr;
}

void EngineState::Tell(const std::shared_ptr<const EngineSnapshot>& snapshot) {
    // The list is emptied before the notes run, so each is delivered once.
    std::vector<std::function<void()>> notes = std::exchange(m_notes, {});
    for (auto& note : notes) note();
    if (!snapshot) return;
    for (const auto& session : m_sessions) {
        if (session.second.listener) session.second.listener->SnapshotChanged(snapshot);
    }
}

bool EngineState::Finished() const { return m_quitting && m_ops.empty(); }

void EngineState::Touch(JournalEntry& row, bool lazy) {
    row.updated_ms = m_clock->WallMs();
    // Keyed by row id: a row touched several times before a commit is written once, in its last
    // state.
    m_dirty[row.id] = row;
    // One touch that is not lazy makes the whole batch synced; a later lazy one does not take that
    // back.
    m_urgent = m_urgent || !lazy;
    RememberRow(row);
}

bool EngineState::Commit() {
    if (!m_store->Usable()) {
        // No journal at all (the cashier has been told): memory is all there is.
        m_dirty.clear();
        m_dirty_confirmations.clear();
        m_urgent = false;
        // Counts as durable, so confirmations still go out when there is no journal.
        return true;
    }
    if (m_dirty.empty() && m_dirty_confirmations.empty()) {
        KeepReserveWhenDone();
        return true;
    }
    JournalBatch batch;
    for (const auto& row : m_dirty) batch.entries.push_back(row.second);
    for (const auto& row : m_dirty_confirmations) batch.confirmations.push_back(row.second);
    batch.synced = m_urgent;
    if (!m_store->Write(batch)) {
        // Kept to go with the next batch; what they are for goes on meanwhile.
        if (!m_journal_failing) {
            LOG_INFO("print journal write failed, " << batch.entries.size() + batch.confirmations.size()
                                                    << " row(s) kept to be written with the next batch");
        }
        m_journal_failing = true;
        m_changed = true;
        m_retry_write = m_clock->Now() + m_options.probe_every;
        // The dirty rows and m_urgent stay as they are, so the next batch writes them again
        // together with whatever has changed since, still synced if it was to be.
        return false;
    }
    if (m_journal_failing) {
        LOG_INFO("print journal took " << batch.entries.size() + batch.confirmations.size()
                                       << " row(s) the disk had refused");
        m_changed = true;
    }
    m_journal_failing = false;
    m_retry_write = TimePoint::max();
    m_dirty.clear();
    m_dirty_confirmations.clear();
    m_urgent = false;
    m_reserve_due = true;
    KeepReserveWhenDone();
    return true;
}

bool EngineState::GapOpen() const {
    if (!m_started_in_gap) return false;
    if (m_listed_since_start.empty()) return true;
    // Every account signed in since the start must have had its list read, even one that has
    // signed out again. If A is listed and B then signs in, the gap is open again until B is
    // listed too.
    for (const std::string& account : m_signed_in_since_start) {
        if (!m_listed_since_start.count(account)) return true;
    }
    return false;
}

void EngineState::KeepReserveWhenDone() {
    // Tried after a write went through, or once the list was read: not on
    // every batch while the disk stays full.
    if (!m_reserve_due || GapOpen() || !m_store->ReserveGivenUp()) return;
    // Cleared before the try, so a reserve that cannot be made is not tried again until something
    // sets the flag anew.
    m_reserve_due = false;
    if (m_store->KeepReserve()) m_changed = true;
}

void EngineState::Hand(Decided& decided, bool durable) {
    // A job prints even when the disk refused its row: nothing is dropped for the disk.
    for (FetchOp& op : decided.fetches) m_executor->Fetch(std::move(op));
    for (PrintOp& op : decided.prints) m_executor->Print(std::move(op));
    for (ProbeOp& op : decided.probes) m_executor->Probe(std::move(op));
    for (ConfirmOp& op : decided.confirms) {
        if (durable) {
            m_executor->Confirm(std::move(op));
        } else {
            // The refused row is still dirty, so the confirmation is held back here while fetches,
            // prints and probes of the same batch go ahead.
            Held(op);
        }
    }
}

const EngineState::Session* EngineState::SessionOf(const std::string& account) const {
    // An empty account takes the first session there is, or null when nobody is signed in; a named
    // account never falls back to another's session.
    if (account.empty()) return m_sessions.empty() ? nullptr : &m_sessions.begin()->second;
    auto it = m_sessions.find(account);
    return it == m_sessions.end() ? nullptr : &it->second;
}

void EngineState::Note(const std::string& account, std::function<void(EngineListener&)> note) {
    auto it = m_sessions.find(account);
    if (it == m_sessions.end() || !it->second.listener) return;
    std::shared_ptr<EngineListener> listener = it->second.listener;
    // The note holds its own reference to the listener, so it can still be delivered when a later
    // event of the batch signs the account out. It runs in Tell, not here.
    m_notes.push_back([listener, note = std::move(note)] { note(*listener); });
}

std::uint64_t EngineState::NewOp(OpKind kind, const std::string& key, std::uint64_t seq) {
    const std::uint64_t id = m_next_op++;
    // The operation counts as in flight from now on, and Finished stays false while it is listed.
    m_ops[id] = Op{kind, key, seq, {}};
    return id;
}

EngineState::Milliseconds EngineState::NextPause(Milliseconds pause) const {
    return NextBackOff(pause, m_options.retry_first, m_options.retry_max);
}

long long EngineState::ElapsedMs(TimePoint since) const {
    return std::chrono::duration_cast<Milliseconds>(m_clock->Now() - since).count();
}

bool EngineState::Remembered::Add(const std::string& key, TimePoint now, Milliseconds keep) {
    // Entries are in the order they were added, so the scan stops at the first one young enough.
    // With a keep of 1000 ms, a key added at 0 is still refused at 1000 and taken as new at 1001.
    while (!by_age.empty() && now - by_age.front().first > keep) {
        keys.erase(by_age.front().second);
        by_age.pop_front();
    }
    // A repeat does not renew the key's age; it runs out counted from the first time.
    if (!keys.insert(key).second) return false;
    by_age.emplace_back(now, key);
    return true;
}

void EngineState::On(ev::SignedIn& e) {
    const bool returning = m_sessions.count(e.account) == 0;
    m_signed_in_since_start.insert(e.account);
    m_sessions[e.account] = Session{e.fetcher, e.sender, e.listener};
    m_changed = true;
    // An account that already had a session only gets its fetcher, sender and listener replaced;
    // the pauses of its orders and confirmations run on.
    if (!returning) return;
    // The time it waited parked is not its orders': their fetches and
    // confirmations begin afresh, as at a start.
    const TimePoint now = m_clock->Now();
    for (auto& entry : m_slots) {
        Slot& slot = entry.second;
        // Only slots still waiting for a fetch start over; one in any other state keeps its times.
        if (slot.account != e.account || slot.state != Slot::State::kNeedsFetch) continue;
        slot.first = slot.next_try = now;
        slot.pause = Milliseconds(0);
    }
    for (auto& entry : m_confirmations) {
        Confirmation& confirmation = entry.second;
        if (confirmation.row.account != e.account || confirmation.state != Confirmation::State::kQueued) continue;
        confirmation.first = confirmation.next_try = now;
        confirmation.pause = Milliseconds(0);
    }
}

void EngineState::On(ev::SignedOut& e) {
    auto it = m_sessions.find(e.account);
    // A sign-out naming a listener ends only the session that has it, so a late one cannot close a
    // newer session of the account. Without a listener it ends whichever session is there. The
    // account's slots and confirmations are not touched.
    if (it == m_sessions.end() || (e.listener && it->second.listener != e.listener)) return;
    m_sessions.erase(it);
    m_changed = true;
}

void EngineState::On(ev::Quit&) {
    // Takes effect within the batch: events behind this one are dropped unless they are results,
    // while rows already dirty are still committed before the executor is stopped.
    m_quitting = true;
    m_changed = true;
}
