/*
 * Stores print jobs and order confirmations in two SQLite tables, so that a restart knows what was
 * printed, what was not and which orders this client confirmed. Open checks the file, brings its
 * tables up to date and prunes before the journal counts as usable. Callers either write whole
 * rows in a batch through Write or change single fields through the setters; failures of both pass
 * through Change, which gives up a reserve file when the disk is full. m_mutex serialises use of
 * the one connection, and the private helpers expect their caller to hold it.
 */
#include "print/journal/printjournal.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "base/loginit.h"
#include "platform/os/durable_files.h"
#include "platform/os/paths.h"
#include "db/sqlitestatement.h"

namespace {

// Runs at each Open, hence IF NOT EXISTS throughout. AUTOINCREMENT makes SQLite remember the
// highest id given in sqlite_sequence, which HighestId relies on.
const char* const kCreateJournal =
    "CREATE TABLE IF NOT EXISTS pos_print_journal(id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "order_id TEXT NOT NULL,order_no TEXT NOT NULL,target TEXT NOT NULL,state TEXT NOT NULL,"
    "source TEXT NOT NULL,attempts INTEGER NOT NULL DEFAULT 0,created_ms INTEGER NOT NULL,"
    "updated_ms INTEGER NOT NULL,note TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX IF NOT EXISTS pos_print_journal_order ON pos_print_journal(order_id, target);"
    // Pruning looks entries up by age.
    "CREATE INDEX IF NOT EXISTS pos_print_journal_created ON pos_print_journal(created_ms);"
    // The start looks for the few unfinished entries among a week of finished ones.
    "CREATE INDEX IF NOT EXISTS pos_print_journal_unfinished ON pos_print_journal(id) "
    "WHERE state IN ('waiting','printing');"
    "CREATE TABLE IF NOT EXISTS pos_confirm_journal(order_id TEXT PRIMARY KEY,order_no TEXT NOT NULL,"
    "account TEXT NOT NULL,created_ms INTEGER NOT NULL);";
// Columns added since the table first shipped; adding one that is there fails harmlessly.
const char* const kAddedColumns[] = {
    "ALTER TABLE pos_print_journal ADD COLUMN account TEXT NOT NULL DEFAULT '';",
    "ALTER TABLE pos_print_journal ADD COLUMN reprint INTEGER NOT NULL DEFAULT 0;",
    "ALTER TABLE pos_print_journal ADD COLUMN queue_job INTEGER NOT NULL DEFAULT 0;",
    "ALTER TABLE pos_print_journal ADD COLUMN queue_name TEXT NOT NULL DEFAULT '';",
    "ALTER TABLE pos_print_journal ADD COLUMN moved_from TEXT NOT NULL DEFAULT '';",
    // 0 waiting, 1 sent, 2 accepted.
    "ALTER TABLE pos_confirm_journal ADD COLUMN stage INTEGER NOT NULL DEFAULT 0;",
};
// Stages are compared by size (below sent, at least sent), so their order matters. The SQL of
// PruneLocked and PendingConfirmations spells accepted as a plain 2.
constexpr int kConfirmSent = 1;
constexpr int kConfirmAccepted = 2;
// Rows reads these columns by position: a column added or moved here needs the same change there.
const char* const kColumns =
    "SELECT id,order_id,order_no,target,state,source,attempts,created_ms,updated_ms,note,account,reprint,"
    "queue_job,queue_name,moved_from "
    "FROM pos_print_journal ";
// Hand prints never make an order known.
const char* const kIntake = "source <> 'reprint'";
// Another connection (a settings save) may hold the file for a moment.
constexpr int kBusyTimeoutMs = 5000;
// Room for the printed marks and confirmations of a few dozen orders.
constexpr std::size_t kReserveBytes = 512 * 1024;

// Indexed by the value of JournalSource, so the order must follow the enum. The words are stored
// in the database, and kIntake compares with 'reprint'; renaming one would cut off the rows
// already written.
const char* const kSourceNames[] = {"push", "reprint", "recovered", "resumed", "cancellation"};
// Indexed by the value of JournalState. The same words stand in the partial index and in the SQL
// that picks finished or unfinished entries.
const char* const kStateNames[] = {"waiting", "printing", "printed", "failed"};

// Turns a stored word back into its enum value by its place in the table: "printed" is found at
// index 2, which is JournalState::kPrinted. A word not in the table gives `fallback`.
template <typename E, std::size_t N>
E FromName(const char* const (&names)[N], const std::string& name, E fallback) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) return static_cast<E>(i);
    }
    return fallback;
}

// Expects a statement built on kColumns with its values bound, and steps it to the end. An unknown
// state reads as waiting and an unknown source as a push.
std::vector<JournalEntry> Rows(SqliteStatement& stmt) {
    std::vector<JournalEntry> entries;
    while (stmt.Step() == SQLITE_ROW) {
        JournalEntry entry;
        entry.id = stmt.Int(0);
        entry.order_id = stmt.Text(1);
        entry.order_no = stmt.Text(2);
        entry.target = stmt.Text(3);
        entry.state = FromName(kStateNames, stmt.Text(4), JournalState::kWaiting);
        entry.source = FromName(kSourceNames, stmt.Text(5), JournalSource::kPush);
        entry.attempts = static_cast<int>(stmt.Int(6));
        entry.created_ms = stmt.Int(7);
        entry.updated_ms = stmt.Int(8);
        entry.note = stmt.Text(9);
        entry.account = stmt.Text(10);
        entry.reprint = stmt.Int(11) != 0;
        entry.queue_job = static_cast<int>(stmt.Int(12));
        entry.queue_name = stmt.Text(13);
        entry.moved_from = stmt.Text(14);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

const char* JournalSourceName(JournalSource source) { return kSourceNames[static_cast<int>(source)]; }
const char* JournalStateName(JournalState state) { return kStateNames[static_cast<int>(state)]; }

// Wall clock time, which can jump when the clock is set; PruneLocked allows for a clock that runs
// ahead.
std::int64_t JournalNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

CPrintJournal::CPrintJournal() : CPrintJournal(std::string()) {}

CPrintJournal::CPrintJournal(std::string path)
    : m_path(path.empty() ? GetDataDir() + "/db/pos.db" : std::move(path)) {}

CPrintJournal::~CPrintJournal() {
    if (m_db) sqlite3_close(m_db);
}

// The message is read before the close because it belongs to the connection. sqlite3_open usually
// hands back a connection even when it fails, so that case needs the close too. The null m_db then
// makes Exec and Write refuse.
void CPrintJournal::CloseUnusable(const char* why) {
    LOG_INFO(why << sqlite3_errmsg(m_db));
    sqlite3_close(m_db);
    m_db = nullptr;
    m_usable = false;
}

// The reserve lies beside the database, so that it frees room on the same disk: "data/db/pos.db"
// gives "data/db/journal.reserve". A path without a slash gives the bare file name.
std::string CPrintJournal::ReservePath() const {
    const std::size_t slash = m_path.find_last_of('/');
    return (slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1)) + "journal.reserve";
}

bool CPrintJournal::ReserveGivenUp() { return m_reserve_given_up; }

// Open calls this with m_mutex held, so it must not lock that mutex itself.
bool CPrintJournal::KeepReserve() {
    const std::string path = ReservePath();
    std::uint64_t size = 0;
    // A file already at full size is the reserve, and nothing is written again.
    if (qv::os::FileSize(path, size) && size >= kReserveBytes) {
        m_reserve_given_up = false;
        return true;
    }
    // The empty file left by a failure still says the reserve is given up.
    bool left_partial = false;
    const bool kept = qv::os::FillReserveFile(path, kReserveBytes, left_partial);
    if (left_partial) LOG_INFO("print journal reserve could not be emptied");
    if (kept && m_reserve_given_up) LOG_INFO("print journal reserve made again: the disk has room");
    m_reserve_given_up = !kept;
    return kept;
}

bool CPrintJournal::Open(std::int64_t now_ms, std::int64_t keep_ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::size_t slash = m_path.find_last_of('/');
    if (slash != std::string::npos) qv::os::EnsureDirectory(m_path.substr(0, slash));
    // Emptied, it tells of an earlier run that met a full disk.
    std::uint64_t reserve_size = 0;
    // Three cases: no file means no reserve was made yet, and the end of Open makes one; a file
    // under 524288 bytes means it was given up; a full one is ready for use.
    const bool found = qv::os::FileSize(ReservePath(), reserve_size);
    m_reserve_given_up = found && reserve_size < kReserveBytes;
    if (sqlite3_open(m_path.c_str(), &m_db) != SQLITE_OK) {
        CloseUnusable("print journal can't open database: ");
        return false;
    }
    // Set before the first statement, so that the check below already waits up to 5 seconds for
    // another connection's lock.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // A file it cannot read is somebody's data: nothing is written to it.
    {
        // quick_check answers with a single row "ok" when it finds nothing wrong; a first row with
        // other text, or no row, ends the opening.
        SqliteStatement check(m_db, "PRAGMA quick_check;");
        if (check.Step() != SQLITE_ROW || check.Text(0) != "ok") {
            CloseUnusable("print journal can't read database: ");
            return false;
        }
    }
    // Each commit is synced: an order confirmed to the vendor must survive a
    // power cut.
    Exec("PRAGMA journal_mode=WAL;");
    // In WAL mode FULL syncs the log at each commit, while NORMAL leaves syncing to the
    // checkpoints. Write, SetState and SetQueueJob switch to NORMAL for a moment and have to come
    // back to FULL.
    Exec("PRAGMA synchronous=FULL;");
    if (!Exec(kCreateJournal)) {
        CloseUnusable("print journal can't create its table: ");
        return false;
    }
    // Comes after the tables are created and before the pruning, whose SQL reads the added `stage`
    // column.
    for (const char* sql : kAddedColumns) Exec(sql);
    PruneLocked(now_ms, keep_ms);
    m_usable = true;
    // A reserve an earlier run gave up stays so until the engine has looked
    // at what that run may have left out of the journal.
    if (!found) KeepReserve();
    return true;
}

void CPrintJournal::Prune(std::int64_t now_ms, std::int64_t keep_ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_db) PruneLocked(now_ms, keep_ms);
}

// The caller holds m_mutex. Open calls this before m_usable is set, which is why it does not look
// at that flag.
void CPrintJournal::PruneLocked(std::int64_t now_ms, std::int64_t keep_ms) {
    // Unfinished jobs and the memory of what was printed are the point of
    // the journal: only finished entries age out, and by the newest entry's
    // time when the clock is ahead of it, so that a clock set a week ahead
    // does not erase the memory of what was printed.
    SqliteStatement prune(m_db,
                    "DELETE FROM pos_print_journal WHERE state IN ('printed','failed') AND created_ms < "
                    "MIN(?, (SELECT COALESCE(MAX(created_ms), ?) FROM pos_print_journal)) - ?;");
    // Say entries are kept 7 days, the newest is from day 100 and the clock wrongly says day 107.
    // MIN picks 100, so only finished entries from before day 93 go; by the clock alone it would
    // be those before day 100. In an empty table COALESCE falls back to `now_ms`.
    prune.Bind(1, now_ms).Bind(2, now_ms).Bind(3, keep_ms);
    if (prune.Step() != SQLITE_DONE) LOG_INFO("print journal prune failed: " << sqlite3_errmsg(m_db));
    // An accepted confirmation vouches for its order's jobs: it goes with the last of them.
    SqliteStatement accepted(m_db,
                       "DELETE FROM pos_confirm_journal WHERE stage = 2 AND order_id NOT IN "
                       "(SELECT order_id FROM pos_print_journal);");
    // Runs after the entries are deleted, so an order whose last entry just went loses its
    // accepted row in the same pass. Rows at stage 0 or 1 stay.
    if (accepted.Step() != SQLITE_DONE) LOG_INFO("print journal prune failed: " << sqlite3_errmsg(m_db));
}

bool CPrintJournal::Usable() { return m_usable; }

// False without a connection, so callers can use it after a failed Open.
bool CPrintJournal::Exec(const char* sql) {
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Passes on the result of a write that has already run and deals with its failure. It has to be
// called straight after the statement, because SQLite's error text and code describe the
// connection's latest call. Without a connection it returns `done` and logs nothing.
bool CPrintJournal::Change(const char* what, bool done) {
    if (done || !m_db) return done;
    LOG_INFO("print journal write failed (" << what << "): " << sqlite3_errmsg(m_db));
    // The write that met the full disk still fails; the freed room serves later ones. The flag is
    // set whether or not the file could be emptied, so further failures do not try again until
    // KeepReserve has made the reserve anew.
    if (sqlite3_errcode(m_db) == SQLITE_FULL && !m_reserve_given_up) {
        // Its room goes to the writes that follow: what printed, and the
        // confirmations held for it.
        m_reserve_given_up = true;
        const bool emptied = qv::os::EmptyFile(ReservePath());
        LOG_INFO("print journal: the disk is full" << (emptied ? ", its reserve given up" : ", no reserve to give up"));
    }
    return false;
}

// The entry's state does not matter: one that failed still makes the order known on this target,
// so a repeated push can be recognised.
bool CPrintJournal::Holds(const std::string& order_id, const std::string& target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string sql =
        std::string("SELECT 1 FROM pos_print_journal WHERE order_id = ? AND target = ? AND ") + kIntake + " LIMIT 1;";
    SqliteStatement stmt(m_db, sql.c_str());
    stmt.Bind(1, order_id).Bind(2, target);
    return stmt.Step() == SQLITE_ROW;
}

// As Holds, but an entry on one target is enough.
bool CPrintJournal::HoldsOrder(const std::string& order_id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string sql = std::string("SELECT 1 FROM pos_print_journal WHERE order_id = ? AND ") + kIntake + " LIMIT 1;";
    SqliteStatement stmt(m_db, sql.c_str());
    stmt.Bind(1, order_id);
    return stmt.Step() == SQLITE_ROW;
}

// Adds the entries and the optional confirmation in one transaction, all or none. The ids come
// back in the order of `entries`; the list is empty on failure, and also when a confirmation alone
// was written.
std::vector<std::int64_t> CPrintJournal::AddAll(const std::vector<JournalEntry>& entries, std::int64_t now_ms,
                                                const PendingConfirmation* confirmation) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::int64_t> ids;
    if (!m_db || (entries.empty() && !confirmation)) return ids;
    // IMMEDIATE takes the write lock at once, so a wait for another connection happens here and
    // not halfway through the inserts.
    if (!Change("begin", Exec("BEGIN IMMEDIATE;"))) return ids;
    for (const JournalEntry& entry : entries) {
        // The entry's own id, times, attempts and note are not used: the table numbers the row,
        // both times are `now_ms`, attempts start at 0 and the note at its default.
        SqliteStatement stmt(m_db,
                       "INSERT INTO pos_print_journal(order_id,order_no,target,state,source,attempts,created_ms,"
                       "updated_ms,account,reprint) VALUES(?,?,?,?,?,0,?,?,?,?);");
        stmt.Bind(1, entry.order_id).Bind(2, entry.order_no).Bind(3, entry.target);
        stmt.Bind(4, std::string(JournalStateName(entry.state)));
        stmt.Bind(5, std::string(JournalSourceName(entry.source))).Bind(6, now_ms).Bind(7, now_ms);
        stmt.Bind(8, entry.account).Bind(9, entry.reprint ? 1 : 0);
        if (!Change("add", stmt.Step() == SQLITE_DONE)) {
            Exec("ROLLBACK;");
            return {};
        }
        // The id belongs to this connection's latest insert; holding m_mutex keeps another insert
        // from coming between.
        ids.push_back(sqlite3_last_insert_rowid(m_db));
    }
    if (confirmation && !InsertConfirmation(*confirmation)) {
        Exec("ROLLBACK;");
        return {};
    }
    // A commit that fails can leave the transaction open, and the next BEGIN would then fail;
    // hence the rollback.
    if (!Change("commit", Exec("COMMIT;"))) {
        Exec("ROLLBACK;");
        return {};
    }
    return ids;
}

// An empty batch succeeds without touching the disk.
bool CPrintJournal::Write(const JournalBatch& batch) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return false;
    if (batch.Empty()) return true;
    // SQLite refuses to change this setting inside a transaction, so it is lowered before BEGIN
    // and raised again after the commit or rollback.
    if (!batch.synced) Exec("PRAGMA synchronous=NORMAL;");
    bool done = Change("begin", Exec("BEGIN IMMEDIATE;"));
    // One commit, synced once, whatever the batch holds.
    if (done && (!WriteEntries(batch.entries) || !WriteConfirmations(batch.confirmations) ||
                 !Change("commit", Exec("COMMIT;")))) {
        Exec("ROLLBACK;");
        done = false;
    }
    // Reached after success and failure alike; left at NORMAL, later batches that ask for a sync
    // would not get one.
    if (!batch.synced) Exec("PRAGMA synchronous=FULL;");
    return done;
}

// Runs inside Write's transaction and leaves the rollback to it. Unlike AddAll it takes the id
// from the entry: a new id inserts a row, a known one has its other columns replaced, so each
// entry must be complete and not just carry the changed fields.
bool CPrintJournal::WriteEntries(const std::vector<JournalEntry>& entries) {
    if (entries.empty()) return true;
    SqliteStatement stmt(m_db,
                         "INSERT INTO pos_print_journal(id,order_id,order_no,target,state,source,attempts,created_ms,"
                         "updated_ms,note,account,reprint,queue_job,queue_name,moved_from) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) "
                         "ON CONFLICT(id) DO UPDATE SET order_id = excluded.order_id, order_no = excluded.order_no,"
                         "target = excluded.target, state = excluded.state, source = excluded.source,"
                         "attempts = excluded.attempts, created_ms = excluded.created_ms,"
                         "updated_ms = excluded.updated_ms, note = excluded.note, account = excluded.account,"
                         "reprint = excluded.reprint, queue_job = excluded.queue_job,"
                         "queue_name = excluded.queue_name, moved_from = excluded.moved_from;");
    for (const JournalEntry& entry : entries) {
        // One prepared statement serves the whole batch; it must be reset before new values can be
        // bound.
        stmt.Reset();
        stmt.Bind(1, entry.id).Bind(2, entry.order_id).Bind(3, entry.order_no).Bind(4, entry.target);
        stmt.Bind(5, std::string(JournalStateName(entry.state))).Bind(6, std::string(JournalSourceName(entry.source)));
        stmt.Bind(7, std::int64_t(entry.attempts)).Bind(8, entry.created_ms).Bind(9, entry.updated_ms);
        stmt.Bind(10, entry.note).Bind(11, entry.account).Bind(12, std::int64_t(entry.reprint ? 1 : 0));
        stmt.Bind(13, std::int64_t(entry.queue_job)).Bind(14, entry.queue_name).Bind(15, entry.moved_from);
        if (!Change("write", stmt.Step() == SQLITE_DONE)) return false;
    }
    return true;
}

// Runs inside Write's transaction, as WriteEntries does. The given stage replaces the stored one
// even when it is lower, so the caller answers for the order of stages.
bool CPrintJournal::WriteConfirmations(const std::vector<ConfirmationRow>& rows) {
    if (rows.empty()) return true;
    SqliteStatement upsert(m_db,
                           "INSERT INTO pos_confirm_journal(order_id,order_no,account,created_ms,stage) "
                           "VALUES(?,?,?,?,?) ON CONFLICT(order_id) DO UPDATE SET order_no = excluded.order_no,"
                           "account = excluded.account, created_ms = excluded.created_ms, stage = excluded.stage;");
    SqliteStatement done(m_db, "DELETE FROM pos_confirm_journal WHERE order_id = ?;");
    for (const ConfirmationRow& row : rows) {
        const PendingConfirmation& c = row.confirmation;
        // kDone has no number in the table: it is the absence of a row. Deleting a row that is not
        // there counts as success.
        if (row.stage == ConfirmationStage::kDone) {
            done.Reset();
            done.Bind(1, c.order_id);
            if (!Change("confirmation done", done.Step() == SQLITE_DONE)) return false;
            continue;
        }
        const std::int64_t stage = row.stage == ConfirmationStage::kAccepted ? kConfirmAccepted
                                   : row.stage == ConfirmationStage::kSent   ? kConfirmSent
                                                                             : 0;
        upsert.Reset();
        upsert.Bind(1, c.order_id).Bind(2, c.order_no).Bind(3, c.account).Bind(4, c.created_ms).Bind(5, stage);
        if (!Change("confirmation", upsert.Step() == SQLITE_DONE)) return false;
    }
    return true;
}

// If ids reached 40 and pruning left 34 as the highest row, the sequence still says 40, so the
// next job becomes 41. Each COALESCE is needed because SQLite's two-argument MAX is NULL as soon
// as one side is. A failed read gives 0, the same as an empty journal.
std::int64_t CPrintJournal::HighestId() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The table's sequence remembers ids of pruned entries too: none is reused.
    SqliteStatement stmt(m_db,
                         "SELECT MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'pos_print_journal'), 0),"
                         "COALESCE((SELECT MAX(id) FROM pos_print_journal), 0));");
    return stmt.Step() == SQLITE_ROW ? stmt.Int(0) : 0;
}

// Adds one waiting entry through AddAll, which takes the lock. Ids start at 1, so 0 tells that
// nothing was stored.
std::int64_t CPrintJournal::Add(const std::string& order_id, const std::string& order_no,
                                const std::string& target, JournalSource source, std::int64_t now_ms,
                                const std::string& account) {
    JournalEntry entry;
    entry.order_id = order_id;
    entry.order_no = order_no;
    entry.target = target;
    entry.source = source;
    entry.account = account;
    const std::vector<std::int64_t> ids = AddAll({entry}, now_ms);
    return ids.empty() ? 0 : ids.front();
}

// With `attempt` the count goes up by one and the previous attempt's queue job is cleared. The
// note is replaced in either case, including one that MarkAbandonAsked left. True means the
// statement ran, not that a row has this id.
bool CPrintJournal::SetState(std::int64_t id, JournalState state, bool attempt, const std::string& note,
                             std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The mark that an attempt began is synced before any byte goes out: a
    // power cut then leaves the job "printing", reprinted marked. The mark
    // that it printed comes after the paper and is synced by the next
    // commit; a power cut losing it only brings a marked copy.
    const bool lazy = state == JournalState::kPrinted;
    // Outside a transaction each statement commits by itself, so the setting has to change before
    // the UPDATE is run.
    if (lazy) Exec("PRAGMA synchronous=NORMAL;");
    // A new attempt's queue job is not yet known.
    const char* const sql = attempt ? "UPDATE pos_print_journal SET state = ?, attempts = attempts + ?, note = ?, "
                                      "updated_ms = ?, queue_job = 0, queue_name = '' WHERE id = ?;"
                                    : "UPDATE pos_print_journal SET state = ?, attempts = attempts + ?, note = ?, "
                                      "updated_ms = ? WHERE id = ?;";
    SqliteStatement stmt(m_db, sql);
    stmt.Bind(1, std::string(JournalStateName(state))).Bind(2, std::int64_t(attempt ? 1 : 0)).Bind(3, note);
    stmt.Bind(4, now_ms).Bind(5, id);
    const bool done = Change("state", stmt.Step() == SQLITE_DONE);
    if (lazy) Exec("PRAGMA synchronous=FULL;");
    return done;
}

// Moving an entry to or from kReprint also changes whether Holds and HoldsOrder count it.
bool CPrintJournal::SetSource(std::int64_t id, JournalSource source, std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement stmt(m_db, "UPDATE pos_print_journal SET source = ?, updated_ms = ? WHERE id = ?;");
    stmt.Bind(1, std::string(JournalSourceName(source))).Bind(2, now_ms).Bind(3, id);
    return Change("source", stmt.Step() == SQLITE_DONE);
}

// Belongs after the SetState that began the attempt, since that call clears both fields. The name
// is kept with the number because a number alone may come to mean another job.
bool CPrintJournal::SetQueueJob(std::int64_t id, int job, const std::string& name, std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Not waited for: the receipt is on its way, and without it the job is
    // only reprinted marked.
    Exec("PRAGMA synchronous=NORMAL;");
    SqliteStatement stmt(m_db, "UPDATE pos_print_journal SET queue_job = ?, queue_name = ?, updated_ms = ? WHERE id = ?;");
    stmt.Bind(1, std::int64_t(job)).Bind(2, name).Bind(3, now_ms).Bind(4, id);
    const bool done = Change("queue job", stmt.Step() == SQLITE_DONE);
    Exec("PRAGMA synchronous=FULL;");
    return done;
}

// Leaves state and note alone. A later Write of the same id replaces the mark with the entry's own
// value.
bool CPrintJournal::MarkReprint(std::int64_t id, std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement stmt(m_db, "UPDATE pos_print_journal SET reprint = 1, updated_ms = ? WHERE id = ?;");
    stmt.Bind(1, now_ms).Bind(2, id);
    return Change("reprint mark", stmt.Step() == SQLITE_DONE);
}

// The state is tested in the same statement as the change, so an entry that finished in the
// meantime keeps its note. The result is true then as well, though no row was changed.
bool CPrintJournal::MarkAbandonAsked(std::int64_t id, std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement stmt(m_db,
                   "UPDATE pos_print_journal SET note = ?, updated_ms = ? "
                   "WHERE id = ? AND state IN ('waiting','printing');");
    stmt.Bind(1, std::string(kAbandonAsked)).Bind(2, now_ms).Bind(3, id);
    return Change("abandon", stmt.Step() == SQLITE_DONE);
}

// `id` is the primary key, so there is one row at most; `entry` stays as it was when none is
// found.
bool CPrintJournal::Get(std::int64_t id, JournalEntry& entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement stmt(m_db, (std::string(kColumns) + "WHERE id = ?;").c_str());
    stmt.Bind(1, id);
    std::vector<JournalEntry> found = Rows(stmt);
    if (found.empty()) return false;
    entry = found.front();
    return true;
}

std::vector<JournalEntry> CPrintJournal::Unfinished() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The condition repeats the one of the partial index, which lets SQLite find these entries
    // without reading the finished ones.
    SqliteStatement stmt(m_db, (std::string(kColumns) + "WHERE state IN ('waiting','printing') ORDER BY id;").c_str());
    return Rows(stmt);
}

// Goes by id, so a changed clock does not alter which entries count as newest.
std::vector<JournalEntry> CPrintJournal::Recent(std::size_t limit) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement stmt(m_db, (std::string(kColumns) + "ORDER BY id DESC LIMIT ?;").c_str());
    stmt.Bind(1, static_cast<std::int64_t>(limit));
    return Rows(stmt);
}

// Includes hand prints, which Holds and HoldsOrder leave out.
std::vector<JournalEntry> CPrintJournal::OfOrder(const std::string& order_id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement stmt(m_db, (std::string(kColumns) + "WHERE order_id = ? ORDER BY id;").c_str());
    stmt.Bind(1, order_id);
    return Rows(stmt);
}

// `from_ms` itself is included, and there is no upper end: CountPrints cuts that off for a day.
// The order is by id, which can differ from the order of times if the clock was set back.
std::vector<JournalEntry> CPrintJournal::Since(std::int64_t from_ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement stmt(m_db, (std::string(kColumns) + "WHERE created_ms >= ? ORDER BY id;").c_str());
    stmt.Bind(1, from_ms);
    return Rows(stmt);
}

// Takes the lock and leaves the insert to InsertConfirmation, which AddAll also calls with the
// lock already held.
bool CPrintJournal::AddConfirmation(const PendingConfirmation& pending) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return InsertConfirmation(pending);
}

// An order that already has a row keeps it, stage included, so adding it again cannot turn a sent
// or accepted confirmation back into a waiting one. A new row starts at the column's default stage
// 0.
bool CPrintJournal::InsertConfirmation(const PendingConfirmation& pending) {
    SqliteStatement stmt(m_db,
                   "INSERT OR IGNORE INTO pos_confirm_journal(order_id,order_no,account,created_ms) VALUES(?,?,?,?);");
    stmt.Bind(1, pending.order_id).Bind(2, pending.order_no).Bind(3, pending.account).Bind(4, pending.created_ms);
    return Change("confirmation", stmt.Step() == SQLITE_DONE);
}

// With the row gone ConfirmedHere answers false for the order, so an accepted confirmation is kept
// by ConfirmationAccepted instead.
bool CPrintJournal::ConfirmationDone(const std::string& order_id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement stmt(m_db, "DELETE FROM pos_confirm_journal WHERE order_id = ?;");
    stmt.Bind(1, order_id);
    return Change("confirmation done", stmt.Step() == SQLITE_DONE);
}

bool CPrintJournal::ConfirmationSent(const std::string& order_id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Synced before the confirmation goes out: once the vendor has it the
    // order reads confirmed, and a start after a power cut must still know
    // this client confirmed it, or its unprinted jobs would be dropped.
    SqliteStatement stmt(m_db, "UPDATE pos_confirm_journal SET stage = ? WHERE order_id = ? AND stage < ?;");
    // The stage only rises from 0 to 1: an accepted row, at 2, is not set back. True is also
    // returned when the order has no row.
    stmt.Bind(1, std::int64_t(kConfirmSent)).Bind(2, order_id).Bind(3, std::int64_t(kConfirmSent));
    return Change("confirmation sent", stmt.Step() == SQLITE_DONE);
}

// Inserts the row when the order has none yet; otherwise just the stage changes, and the stored
// account and time stay.
bool CPrintJournal::ConfirmationAccepted(const PendingConfirmation& confirmation) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement stmt(m_db,
                   "INSERT INTO pos_confirm_journal(order_id,order_no,account,created_ms,stage) VALUES(?,?,?,?,?) "
                   "ON CONFLICT(order_id) DO UPDATE SET stage = excluded.stage;");
    stmt.Bind(1, confirmation.order_id).Bind(2, confirmation.order_no).Bind(3, confirmation.account);
    stmt.Bind(4, confirmation.created_ms).Bind(5, std::int64_t(kConfirmAccepted));
    return Change("confirmation accepted", stmt.Step() == SQLITE_DONE);
}

// Stage 1 is enough: a confirmation that was sent counts even when no acceptance was recorded.
bool CPrintJournal::ConfirmedHere(const std::string& order_id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement stmt(m_db, "SELECT 1 FROM pos_confirm_journal WHERE order_id = ? AND stage >= ?;");
    stmt.Bind(1, order_id).Bind(2, std::int64_t(kConfirmSent));
    return stmt.Step() == SQLITE_ROW;
}

// Stages 0 and 1 are both listed, so one that was sent but not recorded as accepted comes back
// too. The stage itself is not returned; ConfirmedHere tells the two apart.
std::vector<PendingConfirmation> CPrintJournal::PendingConfirmations() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<PendingConfirmation> pending;
    SqliteStatement stmt(m_db,
                   "SELECT order_id,order_no,account,created_ms FROM pos_confirm_journal WHERE stage < 2 "
                   "ORDER BY created_ms;");
    while (stmt.Step() == SQLITE_ROW) {
        PendingConfirmation one;
        one.order_id = stmt.Text(0);
        one.order_no = stmt.Text(1);
        one.account = stmt.Text(2);
        one.created_ms = stmt.Int(3);
        pending.push_back(std::move(one));
    }
    return pending;
}
