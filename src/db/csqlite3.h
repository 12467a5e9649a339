#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "print/settings/chufangprinter.h"

struct sqlite3;

// The tables a load has read to the end. Only a table read whole reaches the
// settings store: a read cut off part-way loads nothing of that table.
struct LoadedTables {
    bool config = false;
    bool printers = false;
    bool users = false;
    // The settings the table held.
    std::set<std::string> config_keys;
    bool All() const { return config && printers && users; }
};

// Where a load hands what it read: the settings store. A sink left empty
// drops its table's rows.
struct LoadSinks {
    std::function<void(const std::string& key, const std::string& value)> config;
    std::function<void(ChufangPrinter printer)> printer;
    // The password in the clear; empty when it could not be unprotected.
    std::function<void(const std::string& username, const std::string& password)> user;
};

// The local database db/pos.db: one connection per object, one load or save
// per object.
class CSqlite3 {
public:
    CSqlite3();
    ~CSqlite3();
    CSqlite3(const CSqlite3&) = delete;
    CSqlite3& operator=(const CSqlite3&) = delete;

    // Creates missing tables and loads the tables `loaded` does not yet mark,
    // marking each one read whole and handing its rows to `sinks`; true when
    // all three are loaded.
    bool InitConfig(LoadedTables& loaded, const LoadSinks& sinks = {});
    bool SaveParams(std::map<std::string, std::string>& params);
    bool SaveChufangPrinter(std::vector<ChufangPrinter>& printers);
    bool SaveUsers(std::map<std::string, std::string> users);

    // How long a statement waits for another connection's lock before it
    // fails (1 s). Process-wide; tests shorten it.
    static void SetBusyTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds BusyTimeout();

    // Why the last failed open or save failed, as the database said it.
    const std::string& Error() const { return m_error; }

private:
    // -1: the existence check failed; otherwise the table count.
    int CountTable(const std::string& table);
    bool CreateTable(const char* create_sql);
    bool LoadRows(const char* select_sql, int columns, const std::function<void(const std::vector<std::string>&)>& handle);
    bool SaveRows(const char* delete_sql, const char* insert_sql,
                  const std::vector<std::vector<std::string>>& rows);

    int m_rc = 0;
    std::string m_error;
    sqlite3* m_db = nullptr;
};
