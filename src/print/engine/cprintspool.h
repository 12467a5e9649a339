#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "print/engine/engine_snapshot.h"
#include "print/engine/printengine_ports.h"
#include "print/engine/refusedorders.h"
#include "api/cwaimaiorder.h"
#include "print/journal/printjobstore.h"

struct PrintSpoolOptions {
    std::chrono::milliseconds retry_first{5000};  // first pause after a failure
    std::chrono::milliseconds retry_max{60000};   // the pause doubles up to this
    // A job not printed this long after it was journaled is given up; a
    // start resumes only younger ones.
    std::chrono::milliseconds give_up{30 * 60 * 1000};
    int fetchers = 3;  // detail fetches at a time
    // A fetch that has neither failed nor taken this long holds up the jobs
    // behind it on each printer, so that they keep push order.
    std::chrono::milliseconds slow_fetch{2000};
    // Finished journal entries older than this are pruned at start.
    std::chrono::milliseconds keep{7LL * 24 * 3600 * 1000};
    // A printer paused after it refused the connection, did not answer or
    // said it cannot print is looked at this often, and printed to at once
    // when it is back. One that failed during the job waits out its pause.
    std::chrono::milliseconds probe_every{1000};
    // One that refused the connection or did not answer is looked at this
    // often for the first `probe_soon_for` of its fault: back, it prints
    // within a look's interval.
    std::chrono::milliseconds probe_soon{250};
    std::chrono::milliseconds probe_soon_for{60000};
    // The sign-in: its orders are fetched as it, and only its jobs resumed.
    std::string account;
    // The world; all must be set (the dispatcher wires the real ones).
    std::shared_ptr<EngineClock> clock;
    std::shared_ptr<PrintPorts> ports;
    std::shared_ptr<OrderFetcher> fetcher;
    std::shared_ptr<StepwiseJobStore> store;
    std::shared_ptr<PrintProcessState> process;
    // The journal was lost with a damaged database this start: what the new-order
    // list brings back may have printed before, and is printed marked.
    bool journal_lost = false;
};

// The print path of one dispatcher: every job is journaled before it is
// queued, details are fetched a few orders at a time, and each print target
// has its own lane that prints its jobs in push order, retrying the oldest
// with a growing pause while the printer fails. A job's state is written by
// its lane alone: retry, abandon, a deleted printer and the give-up are
// applied by the lane between attempts. Thread-safe.
class CPrintSpool {
public:
    using TimePoint = EngineClock::TimePoint;

    explicit CPrintSpool(PrintSpoolOptions options);
    CPrintSpool(const CPrintSpool&) = delete;
    CPrintSpool& operator=(const CPrintSpool&) = delete;

    // Opens and prunes the journal and queues this account's unfinished jobs
    // that are younger than the give-up time: a job caught in the middle of
    // its write, or cut short, is printed again, marked. Older ones fail.
    void Open();
    // For an Open run on another thread: from now until it has run, the
    // cashier's prints, retries and abandons wait for it, since a job queued
    // before its resume scan would be queued by the scan a second time.
    void HoldUntilOpen();
    // The journal opened and its last write went through; without it orders
    // are still de-duplicated in memory.
    bool JournalUsable();
    // Nothing queued and nothing in flight: every job taken in has ended and
    // is journaled so, no fetch or attempt is under way, no hand-off is due.
    bool Idle();

    // Journals (in one transaction) and queues the order for every target
    // the settings name. From a push or a recovery, a target that already
    // holds the order is skipped; the check and the take are one step. True
    // when the order was new to this client (hand prints do not count); a
    // new order's automatic confirmation, when `autoconfirm`, is journaled
    // in the same transaction, before it can be sent.
    // `confirm_now` says whether the confirmation may be sent now: it is
    // durable, or there is no journal at all. `follow`: FollowDetails comes
    // next for a new order, and its details are kept for it even when its
    // jobs end first.
    bool Submit(const std::string& order_id, const std::string& order_no, JournalSource source,
                bool autoconfirm = false, bool* confirm_now = nullptr, bool follow = false);
    // Queues an order already filled, as a reprint: on the receipt printer,
    // every kitchen printer, or the targets named.
    void SubmitFilled(const CWaimaiOrder& order, bool shouyin, bool chufang);
    void SubmitFilled(const CWaimaiOrder& order, const std::vector<std::string>& targets);
    // Taken in by this dispatcher or held by the journal (hand prints aside).
    bool Knows(const std::string& order_id);
    // The vendor says the order was cancelled: each kitchen printer that has
    // its ticket on paper gets one cancellation ticket (journaled, once
    // however often this is called), and its jobs not printed yet end
    // "订单已取消". Returns the kitchen targets newly given a cancellation ticket.
    // `tickets` false: the shop sends none, the waiting jobs still end.
    std::vector<std::string> SubmitCancellation(const std::string& order_id, const std::string& order_no, bool tickets);

    // Gets the order's details once its first fetch has ended (null: it
    // failed, or nothing of the order is to be printed). Called on a worker
    // with no lock held; at once when that is already known. It must not
    // wait on anything.
    using DetailsTaker = std::function<void(const CWaimaiOrder* details)>;
    void FollowDetails(const std::string& order_id, DetailsTaker take);

    // What the order's details say about confirming it automatically.
    struct Verdict {
        std::string order_id;
        std::string order_no;
        bool fetched = false;         // false: the details never came
        bool waits_for_shop = false;  // "未处理": the confirmation may go out
        bool confirmed_here = false;  // this client's confirmation is in already
        std::string status;
    };
    using VerdictTaker = std::function<void(const Verdict& verdict)>;
    // Set once, before any order is taken in; called with no lock held.
    void SetVerdictTaker(VerdictTaker take);
    // The order's verdict comes to the taker once its details are fetched
    // (at once when they are). A new order's automatic confirmation waits
    // for it so; Submit asks for it itself.
    void AwaitVerdict(const std::string& order_id, const std::string& order_no);

    // The new-order list was taken in once since Open: orders an earlier run
    // may have printed while a full disk kept them out of the journal are
    // behind; until then such orders are printed marked.
    void ListedOnce();

    // Journals a confirmation its order's transaction could not hold, with
    // the order's jobs the disk refused; true once it is durable, or when
    // there is no journal at all.
    bool JournalConfirmation(const std::string& order_id, const std::string& order_no);
    // Pending automatic confirmations: forgotten (given up, or not to be
    // sent), about to go out, accepted (by hand too).
    void ConfirmationDone(const std::string& order_id);
    // True once the journal holds it, or when there is no journal at all.
    bool ConfirmationSent(const std::string& order_id);
    void ConfirmationAccepted(const std::string& order_id, const std::string& order_no);
    // This account's confirmations left pending by an earlier run.
    std::vector<PendingConfirmation> PendingConfirmations();
    // This account's confirmations an earlier sign-in left unjournaled.
    std::vector<PendingConfirmation> AdoptConfirmations();
    // Confirmations a sign-in leaves unsent: kept for the next sign-in of
    // the account unless the journal holds them (`journaled`, and usable).
    void LeaveConfirmations(const std::vector<PendingConfirmation>& unsent, bool journaled);

    // Worker bodies; each returns after Stop.
    void RunFetcher();
    void RunShouyinLane();
    void RunKitchenLanes();
    // Ends the workers; `drop_jobs` forgets the queued ones (the journal keeps them).
    void Stop(bool drop_jobs);
    // Makes every worker look at the time again (a fake clock moved).
    void Wake();

    // The engine driven from one thread instead of its workers (a
    // simulation): one unit of work of the fetcher, or of one lane, when one
    // is due now; `wake` gets when the next one falls due (max: none).
    bool FetchStep(TimePoint& wake);
    bool LaneStep(const std::string& target, TimePoint& wake);
    std::vector<std::string> LaneTargets();

    std::vector<PrintTargetStatus> Snapshot();
    // The newest `count` journal entries, newest first.
    std::vector<JournalEntry> History(std::size_t count);
    // The order's journal entries.
    std::vector<JournalEntry> OrderJobs(const std::string& order_id);
    // Counts the journal's changes by any engine of the process: the history
    // is read again only when it moved.
    std::uint64_t JournalChanges();
    // Asks the lane to print a waiting or failed entry again now / to give
    // it up (during an attempt: when the attempt ends, unless it printed).
    bool Retry(std::int64_t journal_id);
    bool Abandon(std::int64_t journal_id);

private:
    struct Job {
        std::int64_t journal_id = 0;  // negative: the journal could not hold it
        std::string order_key;        // m_orders key
        std::string order_no;
        std::string target;
        bool reprint_mark = false;
        bool abandon = false;  // asked to give up
        TimePoint queued;      // when it was journaled
        // A cashier's print never makes its order known to the intake,
        // wherever the job goes.
        JournalSource source = JournalSource::kPush;
    };
    struct OrderSlot {
        // kClosed: the vendor's details show the order cancelled, failed,
        // finished or in refund, and no cashier asked for it.
        enum class State { kNeedsFetch, kFetching, kReady, kGaveUp, kClosed };
        std::string order_id;
        std::string order_no;
        State state = State::kNeedsFetch;
        CWaimaiOrder order;
        TimePoint next_try;
        std::chrono::milliseconds pause{0};
        TimePoint first;
        std::uint64_t seq = 0;
        int jobs = 0;
        // Taken in from a push or the new-order list: a hint that the order is
        // new, printed only while the fetched order is still open.
        bool hint = false;
        // Waits for the outcome of the next fetch.
        DetailsTaker follower;
        // A follower is on its way: the slot outlives its jobs until it comes.
        bool follow = false;
        // The vendor cancelled it: its jobs end "订单已取消" instead of printing.
        bool cancelled = false;
        // The verdict is asked for: the slot outlives its jobs until its fetch ends.
        bool verdict = false;
    };
    // A follower's due call, made once m_mutex is released.
    struct HandOff {
        DetailsTaker take;
        bool fetched = false;
        CWaimaiOrder order;
    };
    struct Lane {
        std::deque<Job> jobs;
        TimePoint next_try;
        std::chrono::milliseconds pause{0};
        std::string status = "unknown";
        std::string reason;
        long long last_ms = -1;
        std::int64_t last_wall_ms = 0;
        bool has_worker = false;
        // The pause may end early once the printer answers a look at it: not
        // after a failure during the job, whose printer answered one just before.
        bool probed = false;
        // It refused the connection or did not answer: looked at sooner.
        bool unanswered = false;
        TimePoint failing_since;  // the first failure since the last print
        TimePoint next_probe;
        // The jobs being attempted, and whether each is given up when the attempt ends.
        std::map<std::int64_t, bool> active;
    };
    // A journal write decided under m_mutex and made after it is released.
    struct Ending {
        std::int64_t journal_id;
        std::string order_no;
        std::string note;
    };

    // Open's work; Open then lets the waiting callers go.
    void OpenJournal();
    void FetchLoop();
    void RunLane(const std::string& target);
    // Under m_mutex, which they release while they fetch or print.
    bool FetchOnce(std::unique_lock<std::mutex>& lock, TimePoint& wake);
    bool LaneOnce(const std::string& target, std::unique_lock<std::mutex>& lock, TimePoint& wake);
    // The lane's state and the journal after an attempt at `job`; entered
    // and left with `lock` released. `behind`: taken back behind a job of
    // the same run that did not print, so the lane's pause is not its own.
    void EndAttempt(const std::string& target, Job job, const CWaimaiOrder& order, const PrintOutcome& outcome,
                    bool behind, std::unique_lock<std::mutex>& lock);
    // Queues an unfinished journal entry, or gives it up when too old.
    void Resume(const JournalEntry& entry, std::int64_t wall, TimePoint now);
    // Resumes the entries another sign-in's lane was attempting at Open,
    // once that attempt has ended without printing.
    void TakeOverDeferred();
    // Queues the jobs an earlier sign-in of this account left unprinted while
    // there was no journal, journaled when the disk takes them; not before
    // the journal is open.
    void AdoptOrphans();
    // Under m_mutex: the order's slot, made when new.
    OrderSlot& SlotFor(const std::string& key, const std::string& order_id, const std::string& order_no);
    // Under m_mutex: the slot's verdict goes to the taker with the next hand-offs.
    void DueVerdict(OrderSlot& slot, bool fetched, bool confirmed_here, const std::string& status);
    // Under m_mutex.
    void QueueJob(Job job, const std::string& order_id, const std::string& order_no, bool filled,
                  const CWaimaiOrder* order);
    // A job for an order known by its id, its details still to fetch.
    void QueueOrderJob(std::int64_t journal_id, const std::string& order_id, const std::string& order_no,
                       const std::string& target, bool reprint_mark, TimePoint queued, JournalSource source);
    void ReleaseSlot(const std::string& key);
    // Under m_mutex: forgets the slot, its follower told there are no details.
    std::map<std::string, OrderSlot>::iterator EraseSlot(std::map<std::string, OrderSlot>::iterator slot);
    // Makes the due hand-offs with `lock` released for them.
    void HandOverDue(std::unique_lock<std::mutex>& lock);
    // Takes the lane's jobs that must end now (abandoned, printer deleted,
    // past the give-up time) out of it.
    std::vector<Ending> TakeEndedJobs(const std::string& target, Lane& lane);
    // Until `when` (max: until woken), at most kLongestNap when `capped`.
    void WaitUntil(std::unique_lock<std::mutex>& lock, TimePoint when, bool capped);
    // Returns once no Open is awaited.
    void WaitOpen();
    std::chrono::milliseconds NextPause(std::chrono::milliseconds pause) const;
    // How long until the paused lane's printer is looked at again.
    std::chrono::milliseconds ProbeInterval(const Lane& lane, TimePoint now) const;
    // Journals the entries and the confirmation in one transaction; false
    // when refused, and then `ids` are stand-ins known in memory only.
    bool Journal(const std::vector<JournalEntry>& entries, const PendingConfirmation* confirmation,
                 std::vector<std::int64_t>& ids);
    // Notes whether a journal write went through; returns `ok`.
    bool Wrote(bool ok);
    // Journals the printed marks the disk refused, and the jobs printed while
    // it refused them of the orders whose confirmation is not held.
    void JournalPrintedOffJournal();
    // Makes the disk's reserve again once nothing waits for room.
    void KeepReserveWhenDone();
    PendingConfirmation Confirmation(const std::string& order_id, const std::string& order_no);
    // A waiting entry for the order on the target, taken in by this sign-in.
    JournalEntry NewEntry(const std::string& order_id, const std::string& order_no, const std::string& target,
                          JournalSource source, bool reprint = false) const;
    // The order's jobs the disk refused (renumbered once journaled, where
    // `stand_ins` names them) and its confirmation, in one transaction.
    bool JournalWithConfirmation(const std::vector<JournalEntry>& entries, const std::vector<std::int64_t>& stand_ins,
                                 const PendingConfirmation& confirmation);
    void Fail(const Ending& ending, const std::string& target);
    long long ElapsedMs(TimePoint since);

    const PrintSpoolOptions m_options;
    const std::shared_ptr<EngineClock> m_clock;
    const std::shared_ptr<PrintPorts> m_ports;
    const std::shared_ptr<OrderFetcher> m_fetcher;
    const std::shared_ptr<StepwiseJobStore> m_store;
    const std::shared_ptr<PrintProcessState> m_process;

    // Held across an intake's check and take, so that a push and a recovery
    // of one order cannot both take it.
    std::mutex m_intake_mutex;
    // Held from taking orphans over to queueing them, and by Stop: a stopping
    // engine never takes one over only to drop it. Taken before m_mutex.
    std::mutex m_adopt_mutex;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stopping = false;
    // Set by HoldUntilOpen, cleared when Open has run.
    bool m_open_awaited = false;
    std::map<std::string, OrderSlot> m_orders;
    std::map<std::string, Lane> m_lanes;
    std::uint64_t m_next_seq = 1;
    std::vector<std::int64_t> m_deferred;
    TimePoint m_next_prune = TimePoint::max();
    // Stand-in ids journaled while their attempt ran, and their journal ids.
    std::map<std::int64_t, std::int64_t> m_renumbered;
    std::vector<HandOff> m_handoffs;
    // Lanes between taking a job up and the last journal write about it.
    int m_in_flight = 0;
    // Ids whose details the vendor refused; never fetched or taken in again today.
    RefusedOrders m_refused;
    VerdictTaker m_verdict_taker;
    std::vector<Verdict> m_verdicts;
    // An earlier run gave the disk's reserve up, and ListedOnce has not come.
    bool m_start_gap = false;
};

// Fills the seams left empty with the real clock, printers and vendor API,
// and the journal at `journal_path` (empty: db/pos.db beside the executable).
void WireSystemPrintEngine(PrintSpoolOptions& options, const std::string& journal_path);
