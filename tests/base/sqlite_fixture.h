#pragma once
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// Direct access to db/pos.db, bypassing the code under test.
class RawDb {
public:
    // Waits, as the client's own connections do, while the print journal
    // opens on the dispatcher's thread.
    explicit RawDb(const std::string& path) {
        sqlite3_open(path.c_str(), &m_db);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    bool Exec(const std::string& sql) { return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Rows of a query, each column as text ("<null>" for NULL).
    std::vector<std::vector<std::string>> Query(const std::string& sql) {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const unsigned char* text = sqlite3_column_text(stmt, i);
                row.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

// Makes a file that nobody can write, not even root (the immutable flag, or
// mode 0444 for an ordinary account), for as long as the object lives.
// Active() is false where neither works; a test then has nothing to check.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::string path) : m_path(std::move(path)) {
        m_immutable = std::system(("chattr +i '" + m_path + "' 2>/dev/null").c_str()) == 0;
        if (!m_immutable) ::chmod(m_path.c_str(), 0444);
        m_active = ::access(m_path.c_str(), W_OK) != 0 || m_immutable;
    }
    ~ReadOnlyFile() {
        if (m_immutable) std::system(("chattr -i '" + m_path + "' 2>/dev/null").c_str());
        ::chmod(m_path.c_str(), 0644);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool Active() const { return m_active; }

private:
    std::string m_path;
    bool m_immutable = false;
    bool m_active = false;
};
