#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "api/cwaimaiorder.h"
#include "print/engine/engine_events.h"
#include "print/engine/engine_executor.h"
#include "print/engine/engine_listener.h"
#include "print/engine/engine_snapshot.h"
#include "print/engine/engine_options.h"
#include "print/engine/refusedorders.h"

// Everything the print engine holds, changed only by Apply on the engine's
// thread. Apply never does I/O: it decides ops and rows, which Batch writes
// and hands over once every event of the batch is applied.
class EngineState {
public:
    using TimePoint = EngineClock::TimePoint;
    using Milliseconds = std::chrono::milliseconds;

    explicit EngineState(const PrintEngineOptions& options);

    // Rebuilds the jobs and confirmations the journal holds.
    void Open();
    // Applies the events, writes the rows they changed in one transaction,
    // hands the ops over; the new snapshot when anything changed, else null.
    std::shared_ptr<const EngineSnapshot> Batch(std::deque<EngineEvent>& events);
    // Tells the listeners what the last batch owes them, the snapshot (when
    // one was published) last.
    void Tell(const std::shared_ptr<const EngineSnapshot>& snapshot);
    bool Finished() const;
    std::shared_ptr<const EngineSnapshot> BuildSnapshot();

private:
    struct Session {
        std::shared_ptr<OrderFetcher> fetcher;
        std::shared_ptr<ConfirmationSender> sender;
        std::shared_ptr<EngineListener> listener;
    };
    struct Job {
        JournalEntry row;
        std::string slot;  // m_slots key
        TimePoint queued;  // when it was journaled
        bool abandon = false;
        std::uint64_t op = 0;  // the print op under way
    };
    struct Slot {
        // kClosed: the vendor's details show the order cancelled, failed,
        // finished or in refund, and no cashier asked for it.
        enum class State { kNeedsFetch, kFetching, kReady, kGaveUp, kClosed };
        std::string order_id;
        std::string order_no;
        std::string account;
        State state = State::kNeedsFetch;
        CWaimaiOrder order;
        TimePoint next_try;
        Milliseconds pause{0};
        TimePoint first;
        std::uint64_t seq = 0;
        int jobs = 0;
        // Taken in from a push or the new-order list: a hint that the order is
        // new, printed only while the fetched order is still open.
        bool hint = false;
        // The sign-in waits for the details of this fetch.
        bool details_owed = false;
        // The vendor cancelled it: its jobs end "订单已取消" instead of printing.
        bool cancelled = false;
        // A confirmation waits for the verdict of its fetch.
        bool verdict = false;
    };
    struct Lane {
        std::deque<std::int64_t> jobs;
        // How many of them each account has.
        std::map<std::string, std::size_t> accounts;
        // The printer was found deleted at the last look.
        bool deleted = false;
        std::uint64_t op = 0;  // a print or probe under way
        TimePoint next_try;
        Milliseconds pause{0};
        std::string status = "unknown";
        std::string reason;
        long long last_ms = -1;
        std::int64_t last_wall_ms = 0;
        // The pause may end early once the printer answers a look at it: not
        // after a failure during the job, whose printer answered one just before.
        bool probed = false;
        // It refused the connection or did not answer: looked at sooner.
        bool unanswered = false;
        TimePoint failing_since;
        TimePoint next_probe;
        // A kitchen printer unable to print for its fallback's delay: its jobs
        // go to this target until it prints or answers a look again.
        std::string moving_to;
    };
    struct Confirmation {
        enum class State { kAwaiting, kQueued, kSending };
        PendingConfirmation row;
        State state = State::kAwaiting;
        // The journal holds (or is about to hold) its row.
        bool journaled = false;
        std::uint64_t seq = 0;
        TimePoint first;
        TimePoint next_try;
        Milliseconds pause{0};
        std::uint64_t op = 0;
    };
    struct Verdict {
        bool fetched = false;
        bool waits_for_shop = false;
        bool confirmed_here = false;
        std::string status;
    };
    enum class OpKind { kFetch, kPrint, kProbe, kConfirm };
    struct Op {
        OpKind kind;
        std::string key;  // slot key, target or order id
        std::uint64_t seq = 0;
        std::vector<std::int64_t> jobs;  // a print's items
    };
    // What was taken in, and when; oldest first.
    struct Remembered {
        std::set<std::string> keys;
        std::deque<std::pair<TimePoint, std::string>> by_age;
        bool Add(const std::string& key, TimePoint now, Milliseconds keep);
        bool Has(const std::string& key) const { return keys.count(key) > 0; }
    };
    struct Decided {
        std::vector<FetchOp> fetches;
        std::vector<PrintOp> prints;
        std::vector<ProbeOp> probes;
        std::vector<ConfirmOp> confirms;
    };

    void Apply(EngineEvent& event);
    void On(ev::SignedIn& e);
    void On(ev::SignedOut& e);
    void On(ev::TakenIn& e);
    void On(ev::Listed& e);
    void On(ev::PrintedByHand& e);
    void On(ev::PrintedFilled& e);
    void On(ev::Cancelled& e);
    void On(ev::ConfirmQueued& e);
    void On(ev::ConfirmedByHand& e);
    void On(ev::Retry& e);
    void On(ev::Abandon& e);
    void On(ev::FetchDone& e);
    void On(ev::PrintQueued& e);
    void On(ev::PrintDone& e);
    void On(ev::ProbeDone& e);
    void On(ev::ConfirmDone& e);
    void On(ev::Tick&) {}
    void On(ev::Quit&);

    // Resume at open (engine_resume.cpp).
    void Resume(JournalEntry entry, std::int64_t wall, TimePoint now);
    void ResumeConfirmation(const PendingConfirmation& pending);

    // Intake (engine_intake.cpp). True when the order was new to this client.
    bool TakeIn(const std::string& account, const NamedOrder& order, JournalSource source, bool ring,
                bool autoconfirm);
    bool Knows(const std::string& order_id);
    // A row of the order on the target taken in from a push, a recovery or a resume.
    bool Holds(const std::string& order_id, const std::string& target);
    JournalEntry NewRow(const std::string& account, const std::string& order_id, const std::string& order_no,
                        const std::string& target, JournalSource source, bool reprint);

    // Jobs and slots (engine_jobs.cpp).
    Slot& SlotFor(const std::string& key, const std::string& account, const std::string& order_id,
                  const std::string& order_no);
    // A new job: its row written with the batch, queued on its target's lane.
    void QueueJob(JournalEntry row, const std::string& slot_key, TimePoint queued, const CWaimaiOrder* filled);
    std::string SlotKey(const JournalEntry& row) const;
    void ReleaseSlot(const std::string& key);
    void EraseSlot(std::map<std::string, Slot>::iterator slot);
    // Ends the job (printed, or failed with `note`) and takes it off its lane.
    void EndJob(std::int64_t id, JournalState state, const std::string& note);
    void EndUnprinted(std::int64_t id, const std::string& note);
    // Jobs that must end now: abandoned, printer deleted, past the give-up
    // time, or their order closed or without details.
    void EndDueJobs(TimePoint now);
    // Why the job must end now (empty: it need not); notes the earliest
    // give-up time still to come.
    std::string DueNote(const Job& job, bool deleted, TimePoint now, TimePoint& wake);

    // Fetches (engine_fetch.cpp).
    void DecideFetches(TimePoint now, Decided& decided);
    void AwaitVerdict(const std::string& order_id, const std::string& order_no, const std::string& account);
    void DueVerdict(Slot& slot, bool fetched, bool confirmed_here, const std::string& status);
    void OweDetails(Slot& slot, bool fetched);
    bool ConfirmedHere(const std::string& order_id);

    // Lanes (engine_lanes.cpp).
    void DecideLanes(TimePoint now, Decided& decided);
    void DecideLane(const std::string& target, Lane& lane, TimePoint now, Decided& decided);
    void EndAttempt(const std::string& target, Job& job, const PrintOutcome& outcome, bool behind);
    Milliseconds ProbeInterval(const Lane& lane, TimePoint now) const;
    bool SlotReady(const std::string& key) const;

    // Fallbacks (engine_failover.cpp): the jobs of kitchen printers unable
    // to print for their fallback's delay move there; such a printer is
    // looked at until it is back.
    void MoveToFallbacks(TimePoint now, Decided& decided);
    void MoveJob(std::int64_t id, const std::string& to);
    void Recovered(const std::string& target, Lane& lane);

    // Confirmations (engine_confirm.cpp).
    void Decide(Confirmation& confirmation, const Verdict& verdict);
    void DecideConfirmation(TimePoint now, Decided& decided);
    void WriteConfirmation(const PendingConfirmation& row, ConfirmationStage stage);
    void EndConfirmation(const std::string& order_id, bool accepted);
    void Held(const ConfirmOp& op);

    // The journal (engine_commit.cpp).
    // The row goes with the next batch; `lazy`: losing it to a power cut
    // costs only a marked copy (a printed mark, a print queue's job), so it
    // alone does not make the batch wait for the disk.
    void Touch(JournalEntry& row, bool lazy = false);
    // Writes the dirty rows; true when they are durable (or no journal is usable).
    bool Commit();
    void KeepReserveWhenDone();
    // No new-order list was read since a start in the gap, or some account
    // signed in since has not had its own read: the reserve given up still
    // tells the next start so.
    bool GapOpen() const;
    void Hand(Decided& decided, bool durable);

    // Who may act for a job of the account: its own sign-in, any for one of none.
    const Session* SessionOf(const std::string& account) const;
    bool Parked(const std::string& account) const { return SessionOf(account) == nullptr; }
    void Note(const std::string& account, std::function<void(EngineListener&)> note);
    std::uint64_t NewOp(OpKind kind, const std::string& key, std::uint64_t seq = 0);
    Milliseconds NextPause(Milliseconds pause) const;
    void Due(TimePoint when) { m_wake = std::min(m_wake, when); }
    // The order's rows: the journal's, with this run's newer ones over them.
    std::vector<JournalEntry> RowsOf(const std::string& order_id);
    bool FindRow(std::int64_t id, JournalEntry& row);
    long long ElapsedMs(TimePoint since) const;
    bool Idle() const;
    void RememberRow(const JournalEntry& row);
    void TrimRows(std::int64_t wall);

    const PrintEngineOptions m_options;
    const std::shared_ptr<EngineClock> m_clock;
    const std::shared_ptr<PrintPorts> m_ports;
    const std::shared_ptr<PrintJobStore> m_store;
    const std::shared_ptr<EngineExecutor> m_executor;

    std::map<std::string, Session> m_sessions;
    std::map<std::int64_t, Job> m_jobs;
    std::map<std::string, Lane> m_lanes;
    std::map<std::string, Slot> m_slots;
    std::map<std::string, Confirmation> m_confirmations;  // by order id
    std::map<std::uint64_t, Op> m_ops;
    std::int64_t m_next_id = 1;
    std::uint64_t m_next_op = 1;
    std::uint64_t m_next_seq = 1;
    Remembered m_seen;
    Remembered m_taken;  // order id + "\n" + target, also cancellation tickets
    RefusedOrders m_refused;
    // The confirmation stages this run set, durable or not.
    std::map<std::string, ConfirmationStage> m_confirm_stage;

    // Rows changed since the last write that went through.
    std::map<std::int64_t, JournalEntry> m_dirty;
    std::map<std::string, ConfirmationRow> m_dirty_confirmations;
    // Some dirty row must be synced before the batch's ops go out.
    bool m_urgent = false;
    bool m_journal_failing = false;
    // An earlier run gave the disk's reserve up: it may have printed any
    // account's orders off the journal. The accounts signed in since this
    // start, and those whose new-order list was read since.
    bool m_started_in_gap = false;
    std::set<std::string> m_signed_in_since_start;
    std::set<std::string> m_listed_since_start;
    // The disk's reserve may be made again.
    bool m_reserve_due = false;
    TimePoint m_next_prune = TimePoint::max();
    TimePoint m_retry_write = TimePoint::max();
    // The waiting jobs are all looked at again: an order's fetch ended or it
    // was cancelled, or the earliest give-up time came.
    bool m_recheck_jobs = true;
    TimePoint m_next_give_up = TimePoint::max();
    // The earliest give-up time to be woken for: none of a job whose fetch is out.
    TimePoint m_give_up_wake = TimePoint::max();
    bool m_quitting = false;
    bool m_stopped = false;
    // The earliest time something decided falls due (max: none).
    TimePoint m_wake = TimePoint::max();

    // What the snapshot shows: the rows of recent orders, by order and id.
    std::map<std::string, std::map<std::int64_t, JournalEntry>> m_rows;
    std::map<std::int64_t, std::string> m_row_order;  // id -> order id
    std::map<std::string, std::shared_ptr<const std::vector<JournalEntry>>> m_order_cache;
    std::set<std::string> m_touched_orders;
    std::int64_t m_next_trim_wall = 0;
    std::uint64_t m_version = 0;
    bool m_changed = false;
    std::vector<std::function<void()>> m_notes;
};
