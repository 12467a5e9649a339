#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Where a print job came from; a cancellation job prints the order's
// cancellation ticket for a kitchen that has its ticket on paper.
enum class JournalSource { kPush, kReprint, kRecovered, kResumed, kCancellation };
// waiting: not on paper yet; printing: a write to the printer is under way
// (found so at start, nobody knows whether paper came out); printed; failed:
// not printed, for the reason in the note.
enum class JournalState { kWaiting, kPrinting, kPrinted, kFailed };

// Why a job ended without paper; the note of a failed entry, shown as is.
inline constexpr const char kFailAbandoned[] = "已放弃";
inline constexpr const char kFailGaveUp[] = "超时未打印";
inline constexpr const char kFailPrinterDeleted[] = "打印机已删除";
inline constexpr const char kFailNoDetails[] = "无法获取订单详情";
// Written by earlier versions for an order found closed; still read in old journals.
inline constexpr const char kFailOrderClosed[] = "订单已取消或已结束";
inline constexpr const char kFailOrderCancelled[] = "订单已取消";
// A pushed or recovered order whose details say it is not waiting for the
// shop; the note goes on with the state the details gave.
inline constexpr const char kFailStatusNotForPrint[] = "订单状态不需打印：";
// The note of a kitchen job whose printer could not print for its fallback's
// delay, followed by the fallback's name: the job went there as a new entry.
inline constexpr const char kMovedToNote[] = "已转至 ";
// Heads a moved entry's tickets and its line in the history, followed by the
// name of the printer it was for.
inline constexpr const char kMovedFromNote[] = "转自 ";
inline bool MovedAway(const std::string& note) { return note.compare(0, sizeof(kMovedToNote) - 1, kMovedToNote) == 0; }

// The note of an unfinished entry the cashier gave up: whoever ends it next
// (its lane, or the next start) ends it so.
inline constexpr const char kAbandonAsked[] = "已要求放弃";

const char* JournalSourceName(JournalSource source);
const char* JournalStateName(JournalState state);

// One order on one print target ("shouyin", or "chufang:" + the kitchen
// printer's date).
struct JournalEntry {
    std::int64_t id = 0;
    std::string order_id;
    std::string order_no;
    std::string target;
    JournalState state = JournalState::kWaiting;
    JournalSource source = JournalSource::kPush;
    int attempts = 0;
    std::int64_t created_ms = 0;  // wall clock, ms since 1970
    std::int64_t updated_ms = 0;
    std::string note;     // why the last attempt did not print, or why it failed
    std::string account;  // the sign-in that took the order in
    bool reprint = false;  // the next copy is headed "补打": part of one may be on paper
    // The print queue's job of the attempt under way (0: none): the service
    // may reuse an id after losing its jobs, so the job's name goes with it.
    int queue_job = 0;
    std::string queue_name;
    // The kitchen target whose tickets these are, when they were moved here
    // from it (empty: the target's own).
    std::string moved_from;
};

// An automatic confirmation not yet accepted by the server.
struct PendingConfirmation {
    std::string order_id;
    std::string order_no;
    std::string account;
    std::int64_t created_ms = 0;
};

// Where an automatic confirmation stands in the journal; kDone forgets it
// (given up, or never to be sent).
enum class ConfirmationStage { kPending, kSent, kAccepted, kDone };

struct ConfirmationRow {
    PendingConfirmation confirmation;
    ConfirmationStage stage = ConfirmationStage::kPending;
};

// Whole rows to write together: job rows by id (the engine numbers them),
// confirmation rows by order id.
struct JournalBatch {
    std::vector<JournalEntry> entries;
    std::vector<ConfirmationRow> confirmations;
    // False: committed without waiting for the disk; a power cut may lose
    // it, a crash of the process alone does not, and the next synced batch
    // makes it durable too.
    bool synced = true;
    bool Empty() const { return entries.empty() && confirmations.empty(); }
};

// The print engine's durable memory: its jobs and pending confirmations.
// The engine writes whole rows a batch at a time; every read sees what the
// last Write that went through left. Safe from any thread.
class PrintJobStore {
public:
    virtual ~PrintJobStore() = default;

    // False when unusable: every later call then does nothing and holds nothing.
    virtual bool Open(std::int64_t now_ms, std::int64_t keep_ms) = 0;
    virtual bool Usable() = 0;
    // Forgets finished entries older than `keep_ms` (Open does so too).
    virtual void Prune(std::int64_t now_ms, std::int64_t keep_ms) = 0;

    // Upserts every row of the batch in one transaction, synced once unless
    // the batch says otherwise; false: nothing of it was written.
    virtual bool Write(const JournalBatch& batch) = 0;
    // The highest job id the journal holds or held (0: none): new jobs are numbered above it.
    virtual std::int64_t HighestId() = 0;

    // Any entry taken in from a push, a recovery or a resume (hand prints
    // do not count) for the order on the target / on any target.
    virtual bool Holds(const std::string& order_id, const std::string& target) = 0;
    virtual bool HoldsOrder(const std::string& order_id) = 0;
    virtual bool Get(std::int64_t id, JournalEntry& entry) = 0;
    // Waiting and printing entries, oldest first.
    virtual std::vector<JournalEntry> Unfinished() = 0;
    // The newest `limit` entries, newest first.
    virtual std::vector<JournalEntry> Recent(std::size_t limit) = 0;
    // Every entry of the order, oldest first.
    virtual std::vector<JournalEntry> OfOrder(const std::string& order_id) = 0;
    // Entries created at or after `from_ms`, oldest first.
    virtual std::vector<JournalEntry> Since(std::int64_t from_ms) = 0;

    // Room kept aside on the disk: the first write that finds the disk full
    // gives it up, so that the writes after it still fit a while. Given up
    // (by this run or an earlier one) until KeepReserve makes it again, which
    // fails while the disk has no room for it.
    virtual bool ReserveGivenUp() = 0;
    virtual bool KeepReserve() = 0;

    // This client sent the order's confirmation, or it was accepted.
    virtual bool ConfirmedHere(const std::string& order_id) = 0;
    // Confirmations not yet accepted, oldest first.
    virtual std::vector<PendingConfirmation> PendingConfirmations() = 0;
};
