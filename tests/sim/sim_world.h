#pragma once
// The world a simulated shop day runs in: time, the journal's disk, the
// printers and the vendor, each driven by the day's script and its seed.
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "print/engine/orderintake.h"
#include "print/engine/printengine_ports.h"
#include "print/journal/printjobstore.h"

// The client process dies here: memory is dropped, the disk kept.
struct SimCrash {
    bool power_cut = false;  // the disk also loses what was not yet synced
};

// Time that moves only when the day says; `true_ms` is the real time, the
// wall clock may be set wrong.
class SimClock : public EngineClock {
public:
    TimePoint Now() override { return TimePoint(std::chrono::milliseconds(m_true_ms)); }
    std::int64_t WallMs() override { return m_true_ms + m_wall_offset_ms; }
    std::int64_t TrueMs() const { return m_true_ms; }
    void AdvanceTo(std::int64_t true_ms) { m_true_ms = std::max(m_true_ms, true_ms); }
    void ShiftWall(std::int64_t by_ms) { m_wall_offset_ms += by_ms; }
    static std::int64_t Ms(TimePoint when);

private:
    std::int64_t m_true_ms = 3'600'000;
    std::int64_t m_wall_offset_ms = 1'800'000'000'000;
};

// The journal's disk, in memory. The printed mark is synced only by the
// next write, as the real journal does; a power cut loses it.
class SimStore : public StepwiseJobStore {
public:
    // Called after each write went through (what: "add", "state", ...); may throw SimCrash.
    std::function<void(const char* what)> after_write;
    bool full = false;        // every write fails
    bool unreadable = false;  // Open fails
    std::int64_t true_now = 0;  // the real time, for the verdict's records

    bool Open(std::int64_t now_ms, std::int64_t keep_ms) override;
    bool Usable() override { return m_open; }
    void Prune(std::int64_t now_ms, std::int64_t keep_ms) override;
    bool Write(const JournalBatch& batch) override;
    std::int64_t HighestId() override { return m_next_id - 1; }
    std::vector<JournalEntry> Since(std::int64_t from_ms) override;
    bool Holds(const std::string& order_id, const std::string& target) override;
    bool HoldsOrder(const std::string& order_id) override;
    std::vector<std::int64_t> AddAll(const std::vector<JournalEntry>& entries, std::int64_t now_ms,
                                     const PendingConfirmation* confirmation = nullptr) override;
    bool SetState(std::int64_t id, JournalState state, bool attempt, const std::string& note,
                  std::int64_t now_ms) override;
    bool SetSource(std::int64_t id, JournalSource source, std::int64_t now_ms) override;
    bool MarkReprint(std::int64_t id, std::int64_t now_ms) override;
    bool SetQueueJob(std::int64_t id, int job, const std::string& name, std::int64_t now_ms) override;
    bool MarkAbandonAsked(std::int64_t id, std::int64_t now_ms) override;
    bool Get(std::int64_t id, JournalEntry& entry) override;
    std::vector<JournalEntry> Unfinished() override;
    std::vector<JournalEntry> Recent(std::size_t limit) override;
    std::vector<JournalEntry> OfOrder(const std::string& order_id) override;
    bool AddConfirmation(const PendingConfirmation& pending) override;
    bool ConfirmationDone(const std::string& order_id) override;
    bool ConfirmationSent(const std::string& order_id) override;
    bool ConfirmationAccepted(const PendingConfirmation& confirmation) override;
    bool ConfirmedHere(const std::string& order_id) override;
    std::vector<PendingConfirmation> PendingConfirmations() override;
    // While full, the reserve given up makes room for a few writes.
    bool ReserveGivenUp() override { return m_reserve_given_up; }
    bool KeepReserve() override;

    // The process died (a power cut also loses the unsynced writes: the
    // entries it set back are returned).
    std::vector<JournalEntry> Crash(bool power_cut);
    bool LastWriteFailed() const { return m_last_failed; }
    // The entry a lane has just marked printing on the target, 0 when none.
    std::int64_t Printing(const std::string& target) const;
    // When the entry was journaled, in real time.
    std::int64_t CreatedTrueMs(std::int64_t id) const;
    const std::map<std::int64_t, JournalEntry>& Entries() const { return m_entries; }
    // Entries whose printed mark the full disk refused and no later write set.
    std::vector<JournalEntry> MarksRefused() const {
        std::vector<JournalEntry> refused;
        for (std::int64_t id : m_marks_refused) {
            auto it = m_entries.find(id);
            if (it != m_entries.end() && it->second.state != JournalState::kPrinted) refused.push_back(it->second);
        }
        return refused;
    }

private:
    bool Write(bool lazy, std::int64_t id);
    void Written(const char* what);

    bool m_open = false;
    bool m_last_failed = false;
    bool m_reserve_given_up = false;
    int m_room = 0;  // writes that still fit on the full disk
    std::int64_t m_next_id = 1;
    std::map<std::int64_t, JournalEntry> m_entries;
    std::map<std::int64_t, std::int64_t> m_created_true;
    std::map<std::string, PendingConfirmation> m_confirmations;
    // 1 sent, 2 accepted; absent: waiting.
    std::map<std::string, int> m_confirm_stage;
    // Entries as they were before unsynced writes, oldest first.
    std::vector<std::pair<std::int64_t, JournalEntry>> m_unsynced;
    std::map<std::string, std::int64_t> m_printing;
    std::set<std::int64_t> m_marks_refused;
};

// One copy (or part of one) that came out of a printer.
struct PaperCopy {
    std::string order_id;
    std::string target;
    std::int64_t journal_id;  // the entry the lane attempted, 0 when unknown
    bool complete;
    bool reprint_mark;
    std::int64_t started_ms;  // real time the attempt began
    // The printer said the copy may or may not be out, whole as it was.
    bool ambiguous = false;
};

// How a printer behaves for the next attempts. kPaused: a print queue
// stopped, holding what it would be given; kLateFinish: the whole copy comes
// out, but only after the client gave up waiting for it and called it
// uncertain (a queue's job completing as it is cancelled, a printer answering
// too late after the last byte).
enum class PrinterMood { kHealthy, kOffline, kRefusing, kFlaky, kCuttingShort, kSlow, kPaused, kLateFinish };
inline constexpr int kPrinterMoods = 8;

class SimPrinters : public PrintPorts {
public:
    SimPrinters(SimClock& clock, SimStore& store, std::mt19937_64& rng) : m_clock(clock), m_store(store), m_rng(rng) {}
    // Called as an attempt begins and again once its paper is out (`paper`);
    // may act as the cashier or throw SimCrash.
    std::function<void(const std::string& target, const std::string& order_id, bool paper)> during_attempt;

    PrintOutcome Print(const std::string& target, CWaimaiOrder& order, bool reprint) override;
    // The receipt printer sits behind a print queue: each attempt is told as
    // a job of its own before it prints. A job the client died holding is
    // settled at the next start: printed by then, still waiting (taken back
    // whole) or begun (taken back, part of a copy out), as the service's
    // own luck has it.
    PrintOutcome PrintNoting(const std::string& target, CWaimaiOrder& order, bool reprint,
                             const QueuedHook& queued) override;
    QueuedFate SettleQueuedJob(const std::string& target, int job, const std::string& name) override;
    // Two receipts at the queue at a time: the next waits there while one prints.
    std::size_t Depth(const std::string& target) override { return target == kShouyinTarget ? 2 : 1; }
    std::vector<PrintOutcome> PrintRun(const std::string& target, const std::vector<RunItem>& items,
                                       const HandingHook& handing, const RunQueuedHook& queued) override;
    bool Exists(const std::string& target) override { return m_deleted.count(target) == 0; }
    bool Ready(const std::string& target) override;
    std::string Name(const std::string& target) override { return target; }
    std::vector<std::string> Routes() override;
    std::vector<std::string> KitchenTargets() override;

    void SetMood(const std::string& target, PrinterMood mood) { m_moods[target] = mood; }
    // A fresh lane (a start, a sign-in) or the cashier's retry on the target
    // owes no pause for the failures before it.
    void ForgetPauses() {
        m_lanes.clear();
        ++m_lanes_epoch;
    }
    void ForgetPause(const std::string& target) { m_lanes.erase(target); }
    // Attempts made before the pause a failure during the job earned was over.
    const std::vector<std::string>& EarlyAttempts() const { return m_early; }
    void Delete(const std::string& target) { m_deleted.insert(target); }
    bool Deleted(const std::string& target) const { return m_deleted.count(target) != 0; }
    const std::vector<PaperCopy>& Paper() const { return m_paper; }
    // The process died: the attempts it had under way, handed over.
    std::vector<PaperCopy> TakeInterrupted() { return std::move(m_interrupted); }
    static const std::vector<std::string>& All();

private:
    SimClock& m_clock;
    SimStore& m_store;
    std::mt19937_64& m_rng;
    std::map<std::string, PrinterMood> m_moods;
    std::set<std::string> m_deleted;
    std::vector<PaperCopy> m_paper;
    std::vector<PaperCopy> m_interrupted;
    struct QueuedJob {
        PaperCopy copy;
        bool ended = false;    // the attempt returned
        bool printed = false;  // the copy is out whole
    };
    std::map<int, QueuedJob> m_queued;
    static std::string QueueName(int job) { return "job " + std::to_string(job); }
    // The copy's attempt, for the lanes of `epoch`; `first` of its lane's
    // attempt, which may not come before the lane's pause is over.
    PrintOutcome Attempt(const std::string& target, CWaimaiOrder& order, bool reprint, std::int64_t journal_id,
                         std::int64_t handed_ms, int epoch, bool first);
    // The receipt handed to the queue, as the entry the lane attempts now.
    int HandToQueue(const CWaimaiOrder& order, bool reprint);
    PrintOutcome PrintQueued(int job, CWaimaiOrder& order, bool reprint, int epoch, bool first);
    // Apart from the day's own draws, so that a seed plays as it did.
    std::mt19937_64 m_queue_luck{41};
    // The lane's pause as the engine's rule makes it: 5 s doubling to 60 s
    // per failure since the last print; after a failure during the job no
    // look at the printer may cut it short.
    struct LanePause {
        int failures = 0;
        std::int64_t held_until = 0;
    };
    std::map<std::string, LanePause> m_lanes;
    // Moves with ForgetPauses: an attempt whose lane went meanwhile earns its new one nothing.
    int m_lanes_epoch = 0;
    std::vector<std::string> m_early;
};

// The vendor's platform: the shops' orders, their details and confirmations.
class SimVendor : public OrderFetcher, public ConfirmationSender {
public:
    struct Order {
        std::string id;
        std::string order_no;
        std::string account;
        std::string status = "未处理";
        std::int64_t placed_ms = 0;  // real time of its first push
        int confirmations = 0;
    };
    explicit SimVendor(std::mt19937_64& rng) : m_rng(rng) {}
    int fetch_failure_percent = 0;
    int confirm_failure_percent = 0;
    // Called once the vendor accepted a confirmation; may throw SimCrash.
    std::function<void(const std::string& order_id)> after_confirm;
    // Set when an order was fetched as an account that is not its shop's.
    std::vector<std::string> foreign_fetches;

    bool Fetch(const std::string& order_id, const std::string& order_no, const std::string& account,
               CWaimaiOrder& order) override;
    bool FetchDetails(const std::string& order_id, const std::string& order_no, const std::string& account,
                      CWaimaiOrder& order, bool& refused) override;
    bool Confirm(const std::string& order_id, const std::string& order_no) override;
    // Asked about ids it never had.
    std::map<std::string, int> unknown_fetches;
    int unknown_confirms = 0;

    Order& Add(const std::string& account, std::int64_t placed_ms);
    std::map<std::string, Order>& Orders() { return m_orders; }
    // The shop's new-order list: placed, still unhandled, oldest first.
    std::vector<NamedOrder> NewOrders(const std::string& account, std::int64_t now_ms) const;

private:
    std::mt19937_64& m_rng;
    std::map<std::string, Order> m_orders;
    int m_next = 1;
};
