#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

// Where a print job came from.
enum class JournalSource { kPush, kReprint, kRecovered, kResumed };
// waiting: not on paper yet; printing: a write to the printer is under way
// (found so at start, nobody knows whether paper came out); printed; failed:
// given up or abandoned.
enum class JournalState { kWaiting, kPrinting, kPrinted, kFailed };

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
    std::string note;  // why the last attempt did not print
};

// The print journal in db/pos.db, table pos_print_journal, on a connection of
// its own. Every change is committed before the call returns, so a crash
// leaves a true record. Safe to call from any thread.
class CPrintJournal {
public:
    // The journal in db/pos.db beside the executable.
    CPrintJournal();
    // An empty path means the default.
    explicit CPrintJournal(std::string path);
    ~CPrintJournal();
    CPrintJournal(const CPrintJournal&) = delete;
    CPrintJournal& operator=(const CPrintJournal&) = delete;

    // Opens the database, creates the table when missing and prunes entries
    // older than `keep_ms` before `now_ms`. False (logged) when unusable;
    // every later call then does nothing and reports nothing held.
    bool Open(std::int64_t now_ms, std::int64_t keep_ms);

    // Any entry for the order on the target / on any target.
    bool Holds(const std::string& order_id, const std::string& target);
    bool HoldsOrder(const std::string& order_id);
    // A new waiting entry; its id, or 0 when it could not be written.
    std::int64_t Add(const std::string& order_id, const std::string& order_no, const std::string& target,
                     JournalSource source, std::int64_t now_ms);
    // Sets the state (and the note); `attempt` counts one more attempt.
    bool SetState(std::int64_t id, JournalState state, bool attempt, const std::string& note,
                  std::int64_t now_ms);
    bool SetSource(std::int64_t id, JournalSource source, std::int64_t now_ms);
    bool Get(std::int64_t id, JournalEntry& entry);
    // Waiting and printing entries, oldest first.
    std::vector<JournalEntry> Unfinished();
    // Entries created at or after `from_ms`, oldest first.
    std::vector<JournalEntry> Since(std::int64_t from_ms);

private:
    std::vector<JournalEntry> Select(const char* sql, std::int64_t arg);
    bool Exec(const char* sql);

    const std::string m_path;
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

// Milliseconds since 1970 by the wall clock.
std::int64_t JournalNowMs();
