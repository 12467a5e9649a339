#include "params.h"

#include <ctime>
#include <mutex>
#include <set>

#include "chufangprinterdate.h"
#include "tool/csqlite3.h"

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

// One mutex guards the remembered accounts and the signed-in user alike.
std::mutex g_users_mutex;
std::map<std::string, std::string> g_users;
std::string g_current_username;
std::string g_current_password;

// The caller must hold g_printers_mutex for the search and for as long as it uses the iterator,
// since another thread's push or erase would invalidate it. With equal dates the first printer in
// the list is found.
std::vector<ChufangPrinter>::iterator FindPrinter(const std::string& date) {
    for (auto it = g_printers.begin(); it != g_printers.end(); ++it) {
        if (it->date == date) return it;
    }
    return g_printers.end();
}

}  // namespace

void LoadParams() {
    {
        CSqlite3 db;
        db.InitConfig();
        {
            std::lock_guard<std::mutex> lock(g_params_mutex);
            for (const auto& entry : kDefaults) {
                if (g_params.find(entry.first) == g_params.end()) g_params[entry.first] = entry.second;
            }
        }
        SaveParams();
    }
}

std::string GetParam(const std::string& key) {
    std::lock_guard<std::mutex> lock(g_params_mutex);
    // Indexing inserts an unknown key with an empty value, so this read needs the lock as a write
    // does, and a later SaveParams includes that key.
    return g_params[key];
}

void SetParam(const std::string& key, const std::string& value, bool save) {
    {
        std::lock_guard<std::mutex> lock(g_params_mutex);
        g_params[key] = value;
    }
    if (save) SaveParams();
}

std::map<std::string, std::string> GetParams() {
    std::lock_guard<std::mutex> lock(g_params_mutex);
    return g_params;
}

void SaveParams() {
    std::map<std::string, std::string> copy = GetParams();
    CSqlite3 db;
    db.SaveParams(copy);
}

void SetUser(const std::string& username, const std::string& password, bool save) {
    {
        std::lock_guard<std::mutex> lock(g_users_mutex);
        g_users[username] = password;
    }
    if (save) SaveUsers();
}

std::string GetUserPassword(const std::string& username) {
    std::lock_guard<std::mutex> lock(g_users_mutex);
    auto it = g_users.find(username);
    // An unknown account and one stored with an empty password give the same result.
    return it == g_users.end() ? std::string() : it->second;
}

std::map<std::string, std::string> GetUsers() {
    std::lock_guard<std::mutex> lock(g_users_mutex);
    return g_users;
}

void SaveUsers() {
    CSqlite3 db;
    db.SaveUsers(GetUsers());
}

void AddChufangPrinter(const std::string& date, const std::string& name, const std::string& ip,
                       const std::string& guige, const std::string& fendan,
                       const std::string& fenlei, const std::string& fenlei_ids, bool save) {
    {
        std::lock_guard<std::mutex> lock(g_printers_mutex);
        g_printers.push_back(ChufangPrinter{date, name, ip, guige, fendan, fenlei, fenlei_ids});
    }
    if (save) SaveChufangPrinter();
}

void UpdateChufangPrinter(const std::string& date, const std::string& name, const std::string& ip,
                          const std::string& guige, const std::string& fendan,
                          const std::string& fenlei, const std::string& fenlei_ids, bool save) {
    {
        std::lock_guard<std::mutex> lock(g_printers_mutex);
        auto it = FindPrinter(date);
        if (it != g_printers.end()) *it = ChufangPrinter{date, name, ip, guige, fendan, fenlei, fenlei_ids};
    }
    if (save) SaveChufangPrinter();
}

void DeleteChufangPrinter(const std::string& date) {
    {
        std::lock_guard<std::mutex> lock(g_printers_mutex);
        auto it = FindPrinter(date);
        if (it != g_printers.end()) g_printers.erase(it);
    }
    SaveChufangPrinter();
}

ChufangPrinter GetChufangPrinter(const std::string& date) {
    std::lock_guard<std::mutex> lock(g_printers_mutex);
    auto it = FindPrinter(date);
    // An unknown date gives a printer whose fields are all empty.
    return it == g_printers.end() ? ChufangPrinter() : *it;
}

ChufangPrinter GetLastChufangPrinter() {
    std::lock_guard<std::mutex> lock(g_printers_mutex);
    return g_printers.empty() ? ChufangPrinter() : g_printers.back();
}

std::vector<ChufangPrinter> GetChufangPrinterList() {
    std::lock_guard<std::mutex> lock(g_printers_mutex);
    return g_printers;
}

void SaveChufangPrinter() {
    std::vector<ChufangPrinter> copy = GetChufangPrinterList();
    CSqlite3 db;
    db.SaveChufangPrinter(copy);
}

bool MakeChufangPrinterDatesUnique() {
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(g_printers_mutex);
        std::set<std::string> seen;
        for (ChufangPrinter& printer : g_printers) {
            // The first printer with a date keeps it and later ones are renamed: of "100", "100",
            // "200" only the second gets a new date.
            if (seen.insert(printer.date).second) continue;
            printer.date = NewChufangPrinterDate(static_cast<long long>(std::time(nullptr)), g_printers);
            // Recording the new date lets the loop also catch a later printer that already holds
            // it.
            seen.insert(printer.date);
            changed = true;
        }
    }
    // Saved after the loop and outside the lock, so several renamed printers cost one write.
    if (changed) SaveChufangPrinter();
    return changed;
}

void SetCurrentUser(const std::string& username, const std::string& password) {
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
