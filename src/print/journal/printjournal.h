#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "print/journal/printjobstore.h"

struct sqlite3;

// The print journal in db/pos.db, tables pos_print_journal and
// pos_confirm_journal, on a connection of its own. Every write is committed
// before the call returns, so a crash never loses it; synced too unless it
// says otherwise, so a power cut does not either.
class CPrintJournal : public PrintJobStore {
public:
    // The journal in db/pos.db beside the executable.
    CPrintJournal();
    // An empty path means the default.
    explicit CPrintJournal(std::string path);
    ~CPrintJournal() override;
    CPrintJournal(const CPrintJournal&) = delete;
    CPrintJournal& operator=(const CPrintJournal&) = delete;

    // Opens the database, creates the tables when missing and prunes
    // finished entries older than `keep_ms` before `now_ms`. False (logged)
    // when unusable; a file that is not a database is left untouched.
    bool Open(std::int64_t now_ms, std::int64_t keep_ms) override;
    bool Usable() override;
    void Prune(std::int64_t now_ms, std::int64_t keep_ms) override;

    bool Write(const JournalBatch& batch) override;
    std::int64_t HighestId() override;

    bool Holds(const std::string& order_id, const std::string& target) override;
    bool HoldsOrder(const std::string& order_id) override;
    bool Get(std::int64_t id, JournalEntry& entry) override;
    std::vector<JournalEntry> Unfinished() override;
    std::vector<JournalEntry> Recent(std::size_t limit) override;
    std::vector<JournalEntry> OfOrder(const std::string& order_id) override;
    std::vector<JournalEntry> Since(std::int64_t from_ms) override;

    // db/journal.reserve beside the database, a few hundred KiB; emptied
    // when given up, so that a later start knows.
    bool ReserveGivenUp() override;
    bool KeepReserve() override;

    bool ConfirmedHere(const std::string& order_id) override;
    std::vector<PendingConfirmation> PendingConfirmations() override;

    // One change at a time, each committed (and synced, but the printed
    // mark) before the call returns: how tests, benches and tools seed a
    // journal; the engine writes a batch at a time.
    // New entries in their state (waiting unless set), and the order's
    // pending confirmation when given, all or none; the entries' ids in
    // order, or empty when they could not be written.
    std::vector<std::int64_t> AddAll(const std::vector<JournalEntry>& entries, std::int64_t now_ms,
                                     const PendingConfirmation* confirmation = nullptr);
    // One new waiting entry; its id, or 0 when it could not be written.
    std::int64_t Add(const std::string& order_id, const std::string& order_no, const std::string& target,
                     JournalSource source, std::int64_t now_ms, const std::string& account = "");
    // Sets the state (and the note); `attempt` counts one more attempt and
    // forgets the print queue's job of the last one.
    bool SetState(std::int64_t id, JournalState state, bool attempt, const std::string& note, std::int64_t now_ms);
    bool SetSource(std::int64_t id, JournalSource source, std::int64_t now_ms);
    bool MarkReprint(std::int64_t id, std::int64_t now_ms);
    bool SetQueueJob(std::int64_t id, int job, const std::string& name, std::int64_t now_ms);
    // Notes kAbandonAsked on the entry while it is unfinished.
    bool MarkAbandonAsked(std::int64_t id, std::int64_t now_ms);
    bool AddConfirmation(const PendingConfirmation& pending);
    bool ConfirmationDone(const std::string& order_id);
    bool ConfirmationSent(const std::string& order_id);
    bool ConfirmationAccepted(const PendingConfirmation& confirmation);

private:
    bool Exec(const char* sql);
    // Under m_mutex: runs one statement that changes the journal.
    bool Change(const char* what, bool done);
    void CloseUnusable(const char* why);
    void PruneLocked(std::int64_t now_ms, std::int64_t keep_ms);
    bool InsertConfirmation(const PendingConfirmation& pending);
    // Under m_mutex, inside Write's transaction.
    bool WriteEntries(const std::vector<JournalEntry>& entries);
    bool WriteConfirmations(const std::vector<ConfirmationRow>& rows);
    std::string ReservePath() const;

    const std::string m_path;
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    // Read without m_mutex: the status strip asks every second, and must not
    // wait for a start-up check or a synced write.
    std::atomic<bool> m_usable{false};
    std::atomic<bool> m_reserve_given_up{false};
};

// Milliseconds since 1970 by the wall clock.
std::int64_t JournalNowMs();
