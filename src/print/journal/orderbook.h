#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
class SqliteStatement;

// One order as the book holds it.
struct BookOrder {
    std::string order_id;
    std::string order_no;
    std::string restaurant_number;
    std::string order_date;
    std::string day;
    // "order_status" as last seen, in a detail answer or by the list it was in.
    std::string status;
    // The detail answer as the vendor sent it, personal data emptied once
    // the day after the order's is over.
    std::string body;
    std::int64_t first_seen_ms = 0;
    std::int64_t seen_ms = 0;
    bool erased = false;
};

// What the cashier typed into the search box, read as an order's running
// number ("#37" or "37"), any 4 or more digits of its order number, or the
// last 4 digits of the customer's phone. Anything else finds nothing.
struct OrderSearch {
    std::string digits;
    // "#" before the digits: the running number only.
    bool running_number_only = false;
    bool Empty() const { return digits.empty(); }
    static OrderSearch Parse(const std::string& typed);
    // Whether an order with these fields is found by it.
    bool Matches(const std::string& restaurant_number, const std::string& order_no, const std::string& phone) const;
};

// The local order book: table pos_order_book of db/pos.db, one row per order
// the client fetched in full, on a connection of its own. Safe from any thread.
class COrderBook {
public:
    // Orders not seen for this long are forgotten.
    static constexpr std::int64_t kKeepMs = 60LL * 24 * 3600 * 1000;

    // An empty path means db/pos.db beside the executable.
    explicit COrderBook(std::string path = std::string());
    ~COrderBook();
    COrderBook(const COrderBook&) = delete;
    COrderBook& operator=(const COrderBook&) = delete;

    // Opens the database and creates the table when missing; false (logged)
    // when unusable, and every later call then does nothing.
    bool Open();
    // Keeps a detail answer seen at `seen_ms`, or updates the order's row;
    // false when it names no order or could not be written.
    bool Record(const std::string& body, std::int64_t seen_ms);
    // The order was seen in a list that says its state; nothing for an
    // order the book does not hold.
    bool NoteStatus(const std::string& order_id, const std::string& status, std::int64_t seen_ms);
    // Empties the personal data of orders placed before yesterday and
    // forgets orders not seen for kKeepMs, as of `now_ms`.
    void Maintain(std::int64_t now_ms);

    // One page of a day's orders, newest first.
    std::vector<BookOrder> Day(const std::string& day, int offset, int limit);
    int CountDay(const std::string& day);
    // Every order of a day, oldest first.
    std::vector<BookOrder> WholeDay(const std::string& day);
    // The days the book holds, newest first.
    std::vector<std::string> Days();
    // Orders the search finds, newest first.
    std::vector<BookOrder> Search(const OrderSearch& search, int limit);
    bool Get(const std::string& order_id, BookOrder& order);

private:
    // Rows of the book after `tail` (WHERE ..., ORDER BY ...), its values bound by `bind`.
    std::vector<BookOrder> Select(const std::string& tail, const std::function<void(SqliteStatement&)>& bind);
    bool Exec(const char* sql);

    const std::string m_path;
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};
