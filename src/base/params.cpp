/*
 * Keeps settings, kitchen printers and accounts in memory and writes a whole collection to the
 * database on each save. LoadParams fills the collections through callbacks, then records which
 * tables were read; until a table has been read, saves of its collection are refused. Getters hand
 * out copies, and setters change memory under the collection's mutex, release it and then save if
 * asked. Saves work on a copy, so no mutex here is held during a database write.
 */
#include "base/params.h"

#include <atomic>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "print/settings/chufangprinterdate.h"
#include "base/loginit.h"
#include "db/csqlite3.h"
#include "db/csqlite3_backup.h"
#include "db/csqlite3_repair.h"

namespace {

// Defaults in the order they are applied.
const std::pair<const char*, const char*> kDefaults[] = {
    {"setting_is_new_waimai_voice", "1"},
    {"setting_is_new_waimai_autoconfirm", "1"},
    {"setting_is_new_waimai_dialog", "1"},
    {"setting_is_new_waimai_printer", "1"},
    {"setting_printer_guige", "58"},
    {"setting_printer_lianshu", "1"},
    {"setting_is_new_waimai_chufang_printer", "1"},
    {"setting_chufang_show_price", "1"},
    {"setting_chufang_big_text", "1"},
    {"setting_is_auto_start", "1"},
    {"setting_is_auto_login", "1"},
    {"setting_is_remember_password", "1"},
    {"setting_is_close_min", "1"},
};

std::mutex g_params_mutex;
std::map<std::string, std::string> g_params;

// The kitchen print worker reads the printer list while the UI thread edits it.
std::mutex g_printers_mutex;
std::vector<ChufangPrinter> g_printers;

// Guards the signed-in user's name and password as well as the account map.
std::mutex g_users_mutex;
std::map<std::string, std::string> g_users;
std::string g_current_username;
std::string g_current_password;

// A collection is saved only once it was loaded: a save after a failed load
// would replace the stored rows with defaults or nothing.
std::atomic<bool> g_params_loaded{false};
std::atomic<bool> g_printers_loaded{false};
std::atomic<bool> g_users_loaded{false};

std::atomic<int> g_load_attempts{3};
std::atomic<long long> g_load_retry_delay_ms{500};

// Why this thread's last save failed; the UI thread shows it to the cashier.
thread_local std::string g_save_error;

bool RefuseSave(const char* what) {
    LOG_INFO(what << " not saved: the database could not be loaded at start");
    g_save_error = "数据库启动时未能读取";
    return false;
}

// What the shop set up is copied after each good save, for a start that
// finds pos.db damaged; only while all of it was read, so that the copy
// never holds a table this run could not see.
void BackUpSetup() {
    if (g_params_loaded && g_printers_loaded && g_users_loaded) WriteSetupBackup();
}

bool Saved(const CSqlite3& db, bool ok) {
    // Success clears the old reason; a failure without a database message gets a general one, so
    // the text is never empty after a failed save.
    g_save_error = ok ? std::string() : db.Error().empty() ? std::string("数据库写入失败") : db.Error();
    // The result stays that of the save itself, whatever becomes of the backup.
    if (ok) BackUpSetup();
    return ok;
}

// The caller must hold g_printers_mutex for as long as it uses the iterator. If two printers share
// a date, the first one is found.
std::vector<ChufangPrinter>::iterator FindPrinter(const std::string& date) {
    for (auto it = g_printers.begin(); it != g_printers.end(); ++it) {
        if (it->date == date) return it;
    }
    return g_printers.end();
}

}  // namespace

// The three locks are taken one after another, never nested. The loaded flags keep their values;
// LoadParams sets them after its reads.
void ClearParams() {
    {
        std::lock_guard<std::mutex> lock(g_params_mutex);
        g_params.clear();
    }
    {
        std::lock_guard<std::mutex> lock(g_printers_mutex);
        g_printers.clear();
    }
    std::lock_guard<std::mutex> lock(g_users_mutex);
    g_users.clear();
    g_current_username.clear();
    g_current_password.clear();
}

bool LoadParams() {
    // What memory holds is what the database holds: a load replaces an earlier one.
    ClearParams();
    // Comes before the loop below opens the database, so the reads see its result.
    RepairDamagedDatabase();
    LoadedTables loaded;
    LoadSinks sinks;
    // The sinks pass save as false: on a reload the flags are still set from the earlier load, and
    // a save per row would write a half-filled collection over the stored one. They also take the
    // mutexes themselves, so LoadParams must hold none here.
    sinks.config = [](const std::string& key, const std::string& value) { SetParam(key, value, false); };
    sinks.printer = [](ChufangPrinter printer) {
        AddChufangPrinter(printer.date, printer.name, printer.ip, printer.guige, printer.fendan, printer.fenlei,
                          printer.fenlei_ids, false);
    };
    sinks.user = [](const std::string& username, const std::string& password) { SetUser(username, password, false); };
    const int attempts = g_load_attempts.load();
    for (int attempt = 1;; ++attempt) {
        CSqlite3 db;
        // The last try leaves without waiting: 3 attempts 500 ms apart sleep twice, 1 s in all.
        if (db.InitConfig(loaded, sinks) || attempt >= attempts) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(g_load_retry_delay_ms.load()));
    }
    // Set before the SaveParams call below, which would otherwise be refused on a first load.
    g_params_loaded = loaded.config;
    g_printers_loaded = loaded.printers;
    g_users_loaded = loaded.users;
    if (!loaded.All()) {
        LOG_INFO("load params fail after " << attempts << " attempts, stored"
                                           << (loaded.config ? "" : " settings")
                                           << (loaded.printers ? "" : " printers")
                                           << (loaded.users ? "" : " accounts") << " kept as they are");
    }
    bool defaults_missing = false;
    {
        std::lock_guard<std::mutex> lock(g_params_mutex);
        for (const auto& entry : kDefaults) {
            // A stored value wins, even an empty one; only absent keys get the default.
            if (g_params.find(entry.first) == g_params.end()) g_params[entry.first] = entry.second;
            // Asks what the database held, not g_params, because the line above has just filled
            // the gap there.
            if (loaded.config_keys.count(entry.first) == 0) defaults_missing = true;
        }
    }
    // The defaults stay in memory for this run, but nothing is written.
    if (!loaded.config) return false;
    // Stored settings that hold every key already would be written back as
    // they are: a start spares the disk that write.
    if (defaults_missing) return SaveParams() && loaded.All();
    // A database older than its backup gets one now.
    if (loaded.All() && !std::filesystem::exists(SetupBackupPath())) BackUpSetup();
    return loaded.All();
}

void SetLoadRetry(int attempts, std::chrono::milliseconds delay) {
    // The loop in LoadParams tries once even for 0; the clamp keeps its logged number of attempts
    // true.
    g_load_attempts = attempts < 1 ? 1 : attempts;
    g_load_retry_delay_ms = delay.count();
}

std::string GetParam(const std::string& key) {
    std::lock_guard<std::mutex> lock(g_params_mutex);
    // A key not yet present is added with an empty value, so asking for it also puts it into later
    // copies of the map.
    return g_params[key];
}

bool SetParam(const std::string& key, const std::string& value, bool save) {
    {
        std::lock_guard<std::mutex> lock(g_params_mutex);
        g_params[key] = value;
    }
    // The lock's block has to end before this: SaveParams takes the same mutex through GetParams,
    // and std::mutex cannot be locked twice by one thread.
    return !save || SaveParams();
}

bool EraseParam(const std::string& key) {
    std::lock_guard<std::mutex> lock(g_params_mutex);
    return g_params.erase(key) != 0;
}

std::map<std::string, std::string> GetParams() {
    std::lock_guard<std::mutex> lock(g_params_mutex);
    return g_params;
}

bool SaveParams() {
    if (!g_params_loaded) return RefuseSave("settings");
    // Copied under the lock and written without it, so other threads can read settings while the
    // disk is busy.
    std::map<std::string, std::string> copy = GetParams();
    CSqlite3 db;
    return Saved(db, db.SaveParams(copy));
}

bool SetUser(const std::string& username, const std::string& password, bool save) {
    {
        std::lock_guard<std::mutex> lock(g_users_mutex);
        g_users[username] = password;
    }
    return !save || SaveUsers();
}

std::string GetUserPassword(const std::string& username) {
    std::lock_guard<std::mutex> lock(g_users_mutex);
    auto it = g_users.find(username);
    // Unlike GetParam, an unknown name adds no entry.
    return it == g_users.end() ? std::string() : it->second;
}

std::map<std::string, std::string> GetUsers() {
    std::lock_guard<std::mutex> lock(g_users_mutex);
    return g_users;
}

bool SaveUsers() {
    if (!g_users_loaded) return RefuseSave("accounts");
    CSqlite3 db;
    return Saved(db, db.SaveUsers(GetUsers()));
}

bool AddChufangPrinter(const std::string& date, const std::string& name, const std::string& ip,
                       const std::string& guige, const std::string& fendan,
                       const std::string& fenlei, const std::string& fenlei_ids, bool save) {
    {
        std::lock_guard<std::mutex> lock(g_printers_mutex);
        // The date is not checked against the list here; MakeChufangPrinterDatesUnique sorts out
        // twins. The values are matched to the struct's fields by position.
        g_printers.push_back(ChufangPrinter{date, name, ip, guige, fendan, fenlei, fenlei_ids});
    }
    return !save || SaveChufangPrinter();
}

bool UpdateChufangPrinter(const std::string& date, const std::string& name, const std::string& ip,
                          const std::string& guige, const std::string& fendan,
                          const std::string& fenlei, const std::string& fenlei_ids, bool save) {
    {
        std::lock_guard<std::mutex> lock(g_printers_mutex);
        auto it = FindPrinter(date);
        // An unknown date changes nothing, but the list is still saved if asked, so true does not
        // mean that a printer was found.
        if (it != g_printers.end()) *it = ChufangPrinter{date, name, ip, guige, fendan, fenlei, fenlei_ids};
    }
    return !save || SaveChufangPrinter();
}

bool DeleteChufangPrinter(const std::string& date) {
    {
        std::lock_guard<std::mutex> lock(g_printers_mutex);
        auto it = FindPrinter(date);
        if (it != g_printers.end()) g_printers.erase(it);
    }
    // There is no save flag here: the list is written each time, even if no printer had the date.
    return SaveChufangPrinter();
}

ChufangPrinter GetChufangPrinter(const std::string& date) {
    std::lock_guard<std::mutex> lock(g_printers_mutex);
    auto it = FindPrinter(date);
    return it == g_printers.end() ? ChufangPrinter() : *it;
}

ChufangPrinter GetLastChufangPrinter() {
    std::lock_guard<std::mutex> lock(g_printers_mutex);
    // An empty list gives a default-constructed printer, as an unknown date does in
    // GetChufangPrinter.
    return g_printers.empty() ? ChufangPrinter() : g_printers.back();
}

std::vector<ChufangPrinter> GetChufangPrinterList() {
    std::lock_guard<std::mutex> lock(g_printers_mutex);
    return g_printers;
}

std::string NewChufangPrinterDate() {
    return NewChufangPrinterDate(static_cast<long long>(std::time(nullptr)), GetChufangPrinterList());
}

bool SaveChufangPrinter() {
    if (!g_printers_loaded) return RefuseSave("kitchen printers");
    // The vector's order is kept in the copy handed to the database.
    std::vector<ChufangPrinter> copy = GetChufangPrinterList();
    CSqlite3 db;
    return Saved(db, db.SaveChufangPrinter(copy));
}

bool MakeChufangPrinterDatesUnique() {
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(g_printers_mutex);
        std::set<std::string> seen;
        for (ChufangPrinter& printer : g_printers) {
            // The first holder keeps its date: with dates A, A, B only the second printer gets a
            // new one.
            if (seen.insert(printer.date).second) continue;
            // Uses the overload that is handed the list, because the one without arguments would
            // lock g_printers_mutex again. The whole list is passed, so printers further on are
            // taken into account too.
            printer.date = NewChufangPrinterDate(static_cast<long long>(std::time(nullptr)), g_printers);
            seen.insert(printer.date);
            changed = true;
        }
    }
    // Done after the lock is released, since saving copies the list under it. The return value
    // tells whether a date changed, not whether the save worked.
    if (changed) SaveChufangPrinter();
    return changed;
}

// Ask on the thread that saved and before its next save; another thread sees only its own text.
std::string LastSaveError() { return g_save_error; }

void SetChufangPrinterList(std::vector<ChufangPrinter> printers) {
    std::lock_guard<std::mutex> lock(g_printers_mutex);
    g_printers = std::move(printers);
}

void SetCurrentUser(const std::string& username, const std::string& password) {
    // Name and password change under one lock. They live in memory only: SaveUsers writes g_users,
    // not these.
    std::lock_guard<std::mutex> lock(g_users_mutex);
    g_current_username = username;
    g_current_password = password;
}

std::string GetCurrentUsername() {
    std::lock_guard<std::mutex> lock(g_users_mutex);
    return g_current_username;
}

std::string GetCurrentPassword() {
    std::lock_guard<std::mutex> lock(g_users_mutex);
    return g_current_password;
}
