/*
 * Checks db/pos.db and, when it is damaged, replaces it in a fixed order: move the file aside,
 * restore from the backup, else salvage the tables that still read, else leave the place empty.
 * Restore and Salvage both build a temporary file with CopySetupTables and put it in place through
 * Publish. The outcome is kept in two globals under one mutex, from which TakeJournalLoss and
 * TakeDatabaseRepair each hand out their part once.
 */
#include "db/csqlite3_repair.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "base/loginit.h"
#include "platform/os/durable_files.h"
#include "db/csqlite3.h"
#include "db/csqlite3_backup.h"

namespace {

// Only kDamaged starts a repair of pos.db, and only kSound lets a backup be used.
enum class Health { kMissing, kSound, kDamaged, kUnavailable };

// Guards the two results below; the work on the files runs outside it.
std::mutex g_repair_mutex;
DatabaseRepair g_last_repair;
bool g_journal_lost = false;

bool IsDamage(int rc) {
    // Extended result codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Sorts a failed call into damage or a passing obstacle such as a lock. Call it before closing db,
// because the message is read from the handle; with no handle the text comes from the code alone.
Health Judge(int rc, sqlite3* db, const std::string& path, std::string& why) {
    why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (IsDamage(rc)) return Health::kDamaged;
    LOG_INFO("database " << path << " can't be checked, left as it is: " << why);
    return Health::kUnavailable;
}

Health Check(const std::string& path, std::string& why) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return Health::kMissing;
    // An empty file is a database SQLite would fill afresh: the one that was there is gone.
    if (std::filesystem::file_size(path, error) == 0 && !error) {
        why = "empty file";
        return Health::kDamaged;
    }
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a file that vanishes after the exists test is not made anew.
    // Write access lets SQLite roll back a journal left by a crash before the check reads the
    // pages.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const Health health = Judge(rc, db, path, why);
        sqlite3_close(db);
        return health;
    }
    // A short lock by another connection is waited out here instead of ending as kUnavailable.
    sqlite3_busy_timeout(db, static_cast<int>(CSqlite3::BusyTimeout().count()));
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &check, nullptr);
    // Opening alone does not read the file's header, so a file that is no database usually shows
    // up only here. One step is enough: the first row is either "ok" or the first problem found.
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    Health health = Health::kSound;
    if (rc == SQLITE_ROW) {
        const unsigned char* answer = sqlite3_column_text(check, 0);
        const std::string verdict = answer ? reinterpret_cast<const char*>(answer) : "";
        if (verdict != "ok") {
            why = verdict;
            health = Health::kDamaged;
        }
    } else {
        health = Judge(rc, db, path, why);
    }
    sqlite3_finalize(check);
    sqlite3_close(db);
    return health;
}

const char* Outcome(DatabaseRepair::Kind kind) {
    switch (kind) {
        case DatabaseRepair::Kind::kRestored:
            return "settings restored from the backup";
        case DatabaseRepair::Kind::kSalvaged:
            return "what still reads kept, the rest defaults";
        default:
            return "starting with defaults";
    }
}

// Formats in local time. The buffer has room for the two formats used here: "%Y%m%d-%H%M%S" needs
// 15 characters and "%Y-%m-%d %H:%M" needs 16, plus the end mark.
std::string Stamp(const char* format, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// pos.db and the files SQLite keeps beside it: a leftover write-ahead log
// would be played into the fresh database.
bool MoveAside(const std::string& path, std::string& kept) {
    kept = path + ".damaged-" + Stamp("%Y%m%d-%H%M%S", std::time(nullptr));
    std::error_code error;
    // A second damaged file within the same second gets "-2" after the time, the next "-3", so an
    // earlier kept file is not overwritten.
    for (int n = 2; std::filesystem::exists(kept, error); ++n) {
        kept = path + ".damaged-" + Stamp("%Y%m%d-%H%M%S", std::time(nullptr)) + "-" + std::to_string(n);
    }
    std::string why;
    if (!qv::os::RenameDurably(path, kept, why)) {
        LOG_INFO("damaged database can't be moved aside: " << why);
        return false;
    }
    // The suffix is put after the new name, so the kept database still has its own log and journal
    // beside it when Salvage opens it. A failure here does not stop the repair, as the main file
    // has already moved.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (std::filesystem::exists(path + suffix, error)) qv::os::RenameDurably(path + suffix, kept + suffix, why);
    }
    return true;
}

// On failure the temporary file is removed and path stays without a database, which lets the
// caller try its next source.
bool Publish(const std::string& temporary, const std::string& path) {
    std::string why;
    if (qv::os::PublishFile(temporary, path, why)) return true;
    LOG_INFO("repaired database can't be put in place: " << why);
    std::remove(temporary.c_str());
    return false;
}

bool Restore(const std::string& backup, const std::string& path, std::int64_t& backup_ms) {
    std::string why;
    // The backup goes through the same check as pos.db, so a damaged backup is never copied over.
    // A missing one leaves why empty, hence the word put in for the log.
    if (Check(backup, why) != Health::kSound) {
        LOG_INFO("settings backup not usable: " << (why.empty() ? "missing" : why));
        return false;
    }
    const std::string temporary = path + ".restore";
    if (CopySetupTables(backup, temporary, true, why) != 3) {
        LOG_INFO("settings backup can't be read: " << why);
        return false;
    }
    if (!qv::os::FileModifiedMs(backup, backup_ms)) backup_ms = 0;
    return Publish(temporary, path);
}

// Without a backup, the tables of the damaged file that still read whole.
bool Salvage(const std::string& kept, const std::string& path) {
    std::string why;
    const std::string temporary = path + ".restore";
    // The count may be below 3: with a broken printer table, settings and accounts give 2, and the
    // printer table is created empty. With 0 nothing is published and the caller goes on to
    // defaults.
    const int tables = CopySetupTables(kept, temporary, false, why);
    if (tables > 0) LOG_INFO("tables read whole from the damaged database: " << tables << " of 3");
    return tables > 0 && Publish(temporary, path);
}

}  // namespace

DatabaseRepair RepairDamagedDatabase() {
    const std::string path = GetDataDir() + "/db/pos.db";
    DatabaseRepair repair;
    std::string why;
    if (Check(path, why) == Health::kDamaged) {
        LOG_INFO("database damaged (" << why << "): " << path);
        // If the move fails, kind stays kNone and nothing is built, so the damaged file is not
        // overwritten.
        if (MoveAside(path, repair.kept_path)) {
            if (Restore(SetupBackupPath(), path, repair.backup_ms)) {
                repair.kind = DatabaseRepair::Kind::kRestored;
            } else if (Salvage(repair.kept_path, path)) {
                repair.kind = DatabaseRepair::Kind::kSalvaged;
            } else {
                // No file is put at path here; CSqlite3::InitConfig creates the missing tables at
                // the next load.
                repair.kind = DatabaseRepair::Kind::kDefaults;
            }
            LOG_INFO("damaged database kept as " << repair.kept_path << ", " << Outcome(repair.kind));
        }
    }
    std::lock_guard<std::mutex> lock(g_repair_mutex);
    g_last_repair = repair;
    // Once set, the flag stays until TakeJournalLoss clears it; a later run that finds the file
    // sound does not reset it.
    g_journal_lost = g_journal_lost || repair.kind != DatabaseRepair::Kind::kNone;
    return repair;
}

bool TakeJournalLoss() {
    std::lock_guard<std::mutex> lock(g_repair_mutex);
    return std::exchange(g_journal_lost, false);
}

DatabaseRepair TakeDatabaseRepair() {
    std::lock_guard<std::mutex> lock(g_repair_mutex);
    return std::exchange(g_last_repair, DatabaseRepair());
}

std::string DatabaseRepairText(const DatabaseRepair& repair) {
    switch (repair.kind) {
        case DatabaseRepair::Kind::kNone:
            return "";
        case DatabaseRepair::Kind::kRestored:
            // backup_ms is in milliseconds and time_t in seconds.
            return "数据库已损坏，已从备份恢复设置（" + Stamp("%Y-%m-%d %H:%M", static_cast<std::time_t>(repair.backup_ms / 1000)) +
                   "）；损坏的文件已保存为 " + repair.kept_path;
        case DatabaseRepair::Kind::kSalvaged:
            return "数据库已损坏且没有可用的备份，已保留能读出的设置，其余已恢复为默认，请检查厨房打印机和账号；损坏的文件已保存为 " +
                   repair.kept_path;
        case DatabaseRepair::Kind::kDefaults:
            return "数据库已损坏且没有可用的备份，已使用默认设置，厨房打印机和账号需重新设置；损坏的文件已保存为 " +
                   repair.kept_path;
    }
    return "";
}
