/*
 * Wraps one sqlite3_stmt for its whole life. A failed prepare leaves it null: ok() is then false,
 * Bind does nothing and Step returns SQLITE_ERROR, so a caller may bind first and check once. Text
 * and Int read the current row and are valid only after Step returned SQLITE_ROW.
 */
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <string>

// A prepared statement finalized on every path; values only ever reach SQL
// through its binds.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) m_stmt = nullptr;
    }
    ~SqliteStatement() { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    bool ok() const { return m_stmt != nullptr; }
    SqliteStatement& Bind(int index, const std::string& value) {
        // Bind indexes start at 1, while columns start at 0. SQLITE_TRANSIENT makes SQLite copy
        // the bytes, so value may be a temporary.
        if (m_stmt) sqlite3_bind_text(m_stmt, index, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqliteStatement& Bind(int index, std::int64_t value) {
        if (m_stmt) sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    int Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    // Ready to be bound and stepped again.
    void Reset() {
        // Bound values survive a reset until they are bound again.
        if (m_stmt) sqlite3_reset(m_stmt);
    }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(m_stmt, column);
        // A NULL column reads as an empty text.
        return text ? reinterpret_cast<const char*>(text) : "";
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};
