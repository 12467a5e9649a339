#pragma once
#include <map>
#include <string>
#include <vector>

#include "tool/chufangprinter.h"

struct sqlite3;

// The local database db/pos.db: one connection per object, one load or save
// per object.
class CSqlite3 {
public:
    CSqlite3();
    ~CSqlite3();
    CSqlite3(const CSqlite3&) = delete;
    CSqlite3& operator=(const CSqlite3&) = delete;

    bool InitConfig();
    bool SaveParams(std::map<std::string, std::string>& params);
    bool SaveChufangPrinter(std::vector<ChufangPrinter>& printers);
    bool SaveUsers(std::map<std::string, std::string> users);

private:
    // -1: the existence check failed; otherwise the table count.
    int CountTable(const std::string& table);
    bool CreateTable(const char* create_sql);
    bool LoadRows(const char* select_sql, int columns, void (*handle)(const std::vector<std::string>&));
    bool SaveRows(const char* delete_sql, const char* insert_sql,
                  const std::vector<std::vector<std::string>>& rows);

    int m_rc = 0;
    sqlite3* m_db = nullptr;
};
