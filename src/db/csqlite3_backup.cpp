/*
 * Builds a fresh SQLite file holding just the three set-up tables and, for the regular backup,
 * puts it in place of the previous one. CopySetupTables opens the new file as the main database,
 * creates empty tables in it, attaches the source under the name live and runs the INSERT
 * statements across the two. WriteSetupBackup hands the temporary file on to PublishFile only when
 * all three tables arrived.
 */
#include "db/csqlite3_backup.h"

#include <sqlite3.h>

#include <cstdio>

#include "base/loginit.h"
#include "platform/os/durable_files.h"
#include "db/csqlite3_schema.h"

namespace {

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The path goes in as a bound value, so a quote in a directory name can't break the statement.
bool Attach(sqlite3* db, const std::string& path) {
    sqlite3_stmt* attach = nullptr;
    if (sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS live;", -1, &attach, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_text(attach, 1, path.c_str(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    const bool attached = sqlite3_step(attach) == SQLITE_DONE;
    sqlite3_finalize(attach);
    return attached;
}

// SELECT * pairs columns by position: the source tables need the same columns in the same order as
// the kCreate statements.
const char* const kCopies[] = {
    "INSERT INTO main.pos_config SELECT * FROM live.pos_config;",
    "INSERT INTO main.pos_chufang_printer SELECT * FROM live.pos_chufang_printer;",
    "INSERT INTO main.pos_user SELECT * FROM live.pos_user;",
};

int Copy(sqlite3* db, const std::string& from, bool whole) {
    if (!Exec(db, "PRAGMA synchronous=FULL;") || !Exec(db, kCreateConfig) || !Exec(db, kCreatePrinter) ||
        !Exec(db, kCreateUser) || !Attach(db, from)) {
        return -1;
    }
    if (whole) {
        // One transaction around all three copies, so the result is either 3 or -1 and never a
        // count in between.
        bool copied = Exec(db, "BEGIN;");
        for (const char* sql : kCopies) copied = copied && Exec(db, sql);
        if (copied && Exec(db, "COMMIT;")) return 3;
        Exec(db, "ROLLBACK;");
        return -1;
    }
    int copied = 0;
    for (const char* sql : kCopies) {
        // One statement is one transaction: a table that breaks off part-way leaves nothing.
        if (Exec(db, sql)) ++copied;
    }
    return copied;
}

}  // namespace

int CopySetupTables(const std::string& from, const std::string& temporary, bool whole, std::string& error) {
    // A file left by an interrupted run would make the CREATE TABLE statements fail, and its old
    // journal could be rolled back into the new database.
    std::remove(temporary.c_str());
    std::remove((temporary + "-journal").c_str());
    sqlite3* db = nullptr;
    const int copied = sqlite3_open(temporary.c_str(), &db) == SQLITE_OK ? Copy(db, from, whole) : -1;
    error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    if (copied < 0) std::remove(temporary.c_str());
    return copied;
}

std::string SetupBackupPath() { return GetDataDir() + "/db/pos_backup.db"; }

bool WriteSetupBackup() {
    const std::string target = SetupBackupPath();
    const std::string temporary = target + ".tmp";
    std::string error;
    const bool written = CopySetupTables(GetDataDir() + "/db/pos.db", temporary, true, error) == 3 &&
                         qv::os::PublishFile(temporary, target, error);
    if (!written) {
        std::remove(temporary.c_str());
        LOG_INFO("settings backup not written: " << error);
    }
    return written;
}
