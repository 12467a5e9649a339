/*
 * Stores settings, kitchen printers and remembered users in one SQLite file. The constructor opens
 * and probes the file, and its result in m_rc decides whether later calls touch the database at
 * all. InitConfig creates tables that don't exist yet and passes their rows to the sinks; each
 * save replaces a whole table inside one transaction. User passwords are protected by the
 * operating system's service and Base64-encoded on the way in, and decoded on the way out.
 */
#include "db/csqlite3.h"

#include <sqlite3.h>

#include <atomic>

#include "helper/base64.h"
#include "base/loginit.h"
#include "platform/os/paths.h"
#include "platform/os/secret.h"
#include "db/csqlite3_schema.h"

namespace {

// Shared by the whole process and read when a connection opens, so a change doesn't reach
// connections that are already open.
std::atomic<long long> g_busy_timeout_ms{1000};

// A NULL column reads as "", because building a std::string from a null pointer is undefined. The
// text ends at its first zero byte.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Expects a pos_user row with the name at index 1 and the password at index 2. A value that isn't
// Base64, or that decodes to something not protected, comes back exactly as stored; one that is
// protected but can't be opened comes back empty.
std::string UnprotectedPassword(const std::vector<std::string>& row) {
    std::string password = row[2];
    std::string decoded;
    if (Base64Decode(row[2], decoded)) {
        std::string plain;
        switch (qv::os::UnprotectData(decoded, plain)) {
            case qv::os::UnprotectResult::kOk:
                password = plain;
                break;
            case qv::os::UnprotectResult::kFailed:
                // Never hand ciphertext to the login form as if it were the password.
                LOG_INFO("remembered password of " << row[1] << " can't be unprotected");
                password.clear();
                break;
            case qv::os::UnprotectResult::kNotProtected:
                break;
        }
    }
    return password;
}

std::string ProtectPassword(const std::string& username, const std::string& password) {
    std::string protected_data;
    if (!qv::os::ProtectData(password, protected_data)) {
        // Left out rather than stored readably; the account itself is kept.
        LOG_INFO("remembered password of " << username << " can't be protected");
        return std::string();
    }
    // Protected data is binary and may contain zero bytes, at which ColumnText would cut it off;
    // Base64 keeps it plain text.
    return Base64Encode(protected_data);
}

}  // namespace

CSqlite3::CSqlite3() {
    const std::string dir = GetDataDir() + "/db";
    qv::os::EnsureDirectory(dir);
    m_rc = sqlite3_open((dir + "/pos.db").c_str(), &m_db);
    if (m_rc == SQLITE_OK) {
        // Another connection (a save, another process) may hold the file for
        // a moment: wait for it instead of failing at once.
        sqlite3_busy_timeout(m_db, static_cast<int>(g_busy_timeout_ms.load()));
        // sqlite3_open succeeds on any file; a file that is not a database only shows on first read.
        m_rc = sqlite3_exec(m_db, "SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    }
    // A failed open doesn't throw: the object stays usable, and CountTable and SaveRows report
    // failure because m_rc isn't SQLITE_OK.
    if (m_rc != SQLITE_OK) {
        m_error = sqlite3_errmsg(m_db);
        LOG_INFO("Can't open database: " << m_error);
    } else {
        LOG_INFO("Opened database successfully");
    }
}

CSqlite3::~CSqlite3() {
    // SQLite usually hands out a handle even when opening fails, so this tests the pointer and not
    // m_rc.
    if (m_db) sqlite3_close(m_db);
}

void CSqlite3::SetBusyTimeout(std::chrono::milliseconds timeout) { g_busy_timeout_ms = timeout.count(); }

std::chrono::milliseconds CSqlite3::BusyTimeout() { return std::chrono::milliseconds(g_busy_timeout_ms.load()); }

// Gives 1 if the table exists, 0 if it doesn't, and -1 if the question couldn't be answered, for
// example while another connection holds the file. Callers must keep 0 and -1 apart, since only 0
// calls for creating the table. The name is pasted into the SQL, so pass plain literals as
// InitConfig does.
int CSqlite3::CountTable(const std::string& table) {
    const std::string sql = "SELECT COUNT(*) FROM sqlite_master where type = 'table' and name = '" + table + "';";
    sqlite3_stmt* stmt = nullptr;
    if (m_rc != SQLITE_OK || sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        // Finalizing a null statement does nothing, so this is also right when prepare was never
        // reached.
        sqlite3_finalize(stmt);
        return -1;
    }
    int count = -1;
    if (sqlite3_step(stmt) == SQLITE_ROW) count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
}

// Doesn't look at m_rc itself; InitConfig gets here only after CountTable has returned 0, which
// proves the connection works.
bool CSqlite3::CreateTable(const char* create_sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, create_sql, -1, &stmt, nullptr) != SQLITE_OK) {
        LOG_INFO("create table prepare fail: " << sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return false;
    }
    int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        LOG_INFO("create table fail: " << sqlite3_errmsg(m_db));
        return false;
    }
    LOG_INFO("create table success");
    return true;
}

// Reads everything before the first handle call, so a read that breaks off halfway delivers no
// rows and can be repeated without handing any out twice. The statement is finalized by then too.
// Fields are taken by position, so with SELECT * the column order of the table matters.
bool CSqlite3::LoadRows(const char* select_sql, int columns,
                        const std::function<void(const std::vector<std::string>&)>& handle) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, select_sql, -1, &stmt, nullptr) != SQLITE_OK) {
        LOG_INFO("read table fail: " << sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return false;
    }
    std::vector<std::vector<std::string>> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<std::string> row(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i) row[static_cast<size_t>(i)] = ColumnText(stmt, i);
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        LOG_INFO("read table fail: " << sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_finalize(stmt);
    for (const auto& row : rows) handle(row);
    return true;
}

// Can be called again after a failure: loaded records which tables are done, and those are
// skipped, so their rows don't reach the sinks a second time. An empty sink only drops its rows;
// the table still counts as loaded.
bool CSqlite3::InitConfig(LoadedTables& loaded, const LoadSinks& sinks) {
    if (!loaded.config) {
        const int count = CountTable("pos_config");
        if (count < 0) return false;
        if (count == 0 && !CreateTable(kCreateConfig)) return false;
        const auto row = [&loaded, &sinks](const std::vector<std::string>& fields) {
            if (sinks.config) sinks.config(fields[0], fields[1]);
            // Records the names that really came from the file, whether or not a sink took them.
            loaded.config_keys.insert(fields[0]);
        };
        if (!LoadRows("SELECT * FROM pos_config;", 2, row)) return false;
        loaded.config = true;
    }
    if (!loaded.printers) {
        const int count = CountTable("pos_chufang_printer");
        // Unlike the other two tables, a failed count here doesn't end the call: the users are
        // still loaded, and the printers stay unloaded for the next attempt.
        if (count >= 0) {
            if (count == 0 && !CreateTable(kCreatePrinter)) return false;
            const auto row = [&sinks](const std::vector<std::string>& fields) {
                // Column 0 is not used; columns 1 to 7 go in by position, so the table's column
                // order must match the printer's fields.
                if (sinks.printer)
                    sinks.printer(ChufangPrinter{fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7]});
            };
            loaded.printers = LoadRows("SELECT * FROM pos_chufang_printer;", 8, row);
            if (!loaded.printers) return false;
        }
    }
    if (!loaded.users) {
        const int count = CountTable("pos_user");
        if (count < 0) return false;
        if (count == 0 && !CreateTable(kCreateUser)) return false;
        const auto row = [&sinks](const std::vector<std::string>& fields) {
            if (sinks.user) sinks.user(fields[1], UnprotectedPassword(fields));
        };
        loaded.users = LoadRows("SELECT * FROM pos_user;", 3, row);
    }
    return loaded.All();
}

// Replaces the whole content of a table, or leaves it as it was on failure. With no rows the table
// ends up empty. Each row must hold its values in the order of the placeholders in insert_sql.
bool CSqlite3::SaveRows(const char* delete_sql, const char* insert_sql,
                        const std::vector<std::vector<std::string>>& rows) {
    if (m_rc != SQLITE_OK) {
        LOG_INFO("save params fail");
        return false;
    }
    m_error.clear();
    // Every step is checked: a COMMIT after a failed delete or insert would
    // keep a half-written table, or report a save that wrote nothing as done.
    bool written = sqlite3_exec(m_db, "BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK &&
                   sqlite3_exec(m_db, delete_sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& row : rows) {
        if (!written) break;
        sqlite3_stmt* stmt = nullptr;
        written = sqlite3_prepare_v2(m_db, insert_sql, -1, &stmt, nullptr) == SQLITE_OK;
        if (written) {
            for (size_t i = 0; i < row.size(); ++i) {
                // SQLite counts parameters from 1, so row[0] fills the first placeholder.
                // SQLITE_TRANSIENT makes it take a copy of the text.
                sqlite3_bind_text(stmt, static_cast<int>(i + 1), row[i].c_str(), static_cast<int>(row[i].size()),
                                  SQLITE_TRANSIENT);
            }
            written = sqlite3_step(stmt) == SQLITE_DONE;
        }
        sqlite3_finalize(stmt);
    }
    // A failed COMMIT, for instance on a busy file, can leave the transaction open, so it needs
    // the ROLLBACK as well.
    if (!written || sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Read before the ROLLBACK, which would replace the message with its own result.
        m_error = sqlite3_errmsg(m_db);
        sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        LOG_INFO("save params fail");
        return false;
    }
    LOG_INFO("save params success");
    return true;
}

// Names not in params disappear from the table, so the caller has to pass the full set and not
// just the changes.
bool CSqlite3::SaveParams(std::map<std::string, std::string>& params) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& entry : params) rows.push_back({entry.first, entry.second});
    return SaveRows("delete from pos_config;", "insert into pos_config(name, value) values(?, ?);", rows);
}

bool CSqlite3::SaveChufangPrinter(std::vector<ChufangPrinter>& printers) {
    std::vector<std::vector<std::string>> rows;
    // Follows the column list of the insert below; a field moved in one place must move in the
    // other.
    for (const auto& p : printers) rows.push_back({p.date, p.name, p.ip, p.guige, p.fendan, p.fenlei, p.fenlei_ids});
    return SaveRows("delete from pos_chufang_printer;",
                    "insert into pos_chufang_printer(date, name, ip, guige, fendan, fenlei, fenlei_ids) "
                    "values(?, ?, ?, ?, ?, ?, ?);",
                    rows);
}

bool CSqlite3::SaveUsers(std::map<std::string, std::string> users) {
    std::vector<std::vector<std::string>> rows;
    // A password that can't be protected is saved as "", so the user name survives.
    for (const auto& entry : users) rows.push_back({entry.first, ProtectPassword(entry.first, entry.second)});
    return SaveRows("delete from pos_user;", "insert into pos_user(username, password) values(?, ?);", rows);
}
