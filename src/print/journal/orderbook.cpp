/*
 * Stores orders in a SQLite table, one row per order id, and serves day pages, counts and searches
 * from it. Open sets up the connection and the table that the other methods use. Record and
 * NoteStatus write what was last seen; Maintain strips personal data from older rows and deletes
 * those long unseen. The public methods that touch the connection hold m_mutex, some of them
 * through Select. Select takes the lock itself and the mutex is not recursive, so it must not be
 * called with the lock held.
 */
#include "print/journal/orderbook.h"

#include <rapidjson/document.h>
#include <sqlite3.h>

#include <algorithm>

#include "base/loginit.h"
#include "api/orderbookday.h"
#include "print/journal/personaldataerase.h"
#include "platform/os/paths.h"
#include "db/sqlitestatement.h"

namespace {

// Run whenever Open makes a connection. IF NOT EXISTS leaves an existing table as it is, so a
// column added here would not reach a database made earlier. The last index covers just the rows
// with erased = 0, which is what Maintain looks for, and so stays small as rows are erased.
const char* const kCreate =
    "CREATE TABLE IF NOT EXISTS pos_order_book(order_id TEXT PRIMARY KEY,order_no TEXT NOT NULL,"
    "restaurant_number TEXT NOT NULL,phone_tail TEXT NOT NULL,order_date TEXT NOT NULL,day TEXT NOT NULL,"
    "status TEXT NOT NULL,body TEXT NOT NULL,first_seen_ms INTEGER NOT NULL,seen_ms INTEGER NOT NULL,"
    "erased INTEGER NOT NULL DEFAULT 0);"
    // A day's page, newest first.
    "CREATE INDEX IF NOT EXISTS pos_order_book_day ON pos_order_book(day, order_date);"
    "CREATE INDEX IF NOT EXISTS pos_order_book_number ON pos_order_book(restaurant_number);"
    "CREATE INDEX IF NOT EXISTS pos_order_book_phone ON pos_order_book(phone_tail);"
    "CREATE INDEX IF NOT EXISTS pos_order_book_order_no ON pos_order_book(order_no);"
    "CREATE INDEX IF NOT EXISTS pos_order_book_seen ON pos_order_book(seen_ms);"
    "CREATE INDEX IF NOT EXISTS pos_order_book_unerased ON pos_order_book(day) WHERE erased = 0;";
// Select reads these columns by position, 0 to 9, so the order here and there must change
// together. The closing space separates the clause that Select appends.
const char* const kColumns =
    "SELECT order_id,order_no,restaurant_number,order_date,day,status,body,first_seen_ms,seen_ms,erased "
    "FROM pos_order_book ";
constexpr int kBusyTimeoutMs = 5000;
constexpr std::size_t kPhoneTail = 4;
constexpr std::size_t kOrderNoDigits = 4;

// A missing key and a value that is not a string both give empty text. `data` must be an object,
// which Record checks beforehand.
std::string TextOf(const rapidjson::Value& data, const char* key) {
    auto it = data.FindMember(key);
    return it != data.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

// Separators are dropped before counting: "12-34 56" gives "3456". With fewer than four digits the
// result is empty, so that a fragment is not stored as a tail.
std::string PhoneTail(const std::string& phone) {
    std::string digits;
    for (char c : phone) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits.size() < kPhoneTail ? std::string() : digits.substr(digits.size() - kPhoneTail);
}

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Blanks go first, so "# 12" reads as "#12": running number only, digits "12". Anything else that
// is not all digits, such as "A12" or a lone "#", leaves `digits` empty.
OrderSearch OrderSearch::Parse(const std::string& typed) {
    std::string text;
    for (char c : typed) {
        if (c != ' ' && c != '\t') text += c;
    }
    OrderSearch search;
    if (!text.empty() && text[0] == '#') {
        search.running_number_only = true;
        text.erase(0, 1);
    }
    if (AllDigits(text)) search.digits = text;
    return search;
}

// The same rules as the SQL in Search, applied to one order; change both together. "12" can only
// equal the running number, "1234" may also be part of the order number or the phone's last four
// digits, and "12345" may be the running number or part of the order number.
bool OrderSearch::Matches(const std::string& restaurant_number, const std::string& order_no,
                          const std::string& phone) const {
    if (Empty()) return false;
    if (restaurant_number == digits) return true;
    if (running_number_only) return false;
    if (digits.size() >= kOrderNoDigits && order_no.find(digits) != std::string::npos) return true;
    return digits.size() == kPhoneTail && PhoneTail(phone) == digits;
}

COrderBook::COrderBook(std::string path)
    : m_path(path.empty() ? GetDataDir() + "/db/pos.db" : std::move(path)) {}

COrderBook::~COrderBook() {
    if (m_db) sqlite3_close(m_db);
}

// Takes no lock, so the caller must hold m_mutex. SQLite allocates the error text, which has to go
// back through sqlite3_free.
bool COrderBook::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    LOG_INFO("order book: " << (error ? error : "") );
    sqlite3_free(error);
    return false;
}

bool COrderBook::Open() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Calling Open again is harmless: an open connection is kept.
    if (m_db) return true;
    const std::size_t slash = m_path.find_last_of('/');
    // SQLite creates the file but not the directory it lies in.
    if (slash != std::string::npos) qv::os::EnsureDirectory(m_path.substr(0, slash));
    if (sqlite3_open(m_path.c_str(), &m_db) != SQLITE_OK) {
        LOG_INFO("order book can't open database: " << sqlite3_errmsg(m_db));
        // sqlite3_open usually hands out a handle even when it fails. It is closed only after its
        // error text has been read, and set to null so that a later Open can try again.
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // Makes a statement wait up to five seconds for another connection's lock before it fails as
    // busy.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // Closing on failure keeps the rule that a non-null m_db has its table.
    if (!Exec(kCreate)) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

// Takes a whole detail answer and inserts or refreshes its row. Returns false if the text is not a
// JSON object, has no `data` object or no id, or if the write fails.
bool COrderBook::Record(const std::string& body, std::int64_t seen_ms) {
    rapidjson::Document doc;
    doc.Parse(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    auto data = doc.FindMember("data");
    if (data == doc.MemberEnd() || !data->value.IsObject()) return false;
    const std::string order_id = TextOf(data->value, "id");
    if (order_id.empty()) return false;
    const std::string order_date = TextOf(data->value, "order_date");
    std::string day = DayOfOrderDate(order_date);
    // An order without a usable date is filed under the local day on which it was seen.
    if (day.empty()) day = LocalDay(seen_ms);
    // An old order seen again keeps no more of its customer than the book already does.
    const bool erase = day < AddDays(LocalDay(seen_ms), -1);
    const std::string phone_tail = erase ? std::string() : PhoneTail(TextOf(data->value, "phone"));

    std::lock_guard<std::mutex> lock(m_mutex);
    // ?9 fills both first_seen_ms and seen_ms on insert. The update part leaves first_seen_ms out,
    // so a row keeps the time it was first recorded.
    SqliteStatement upsert(
        m_db,
        "INSERT INTO pos_order_book(order_id,order_no,restaurant_number,phone_tail,order_date,day,status,body,"
        "first_seen_ms,seen_ms,erased) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?9,?10) ON CONFLICT(order_id) DO UPDATE SET "
        "order_no=?2,restaurant_number=?3,phone_tail=?4,order_date=?5,day=?6,status=?7,body=?8,seen_ms=?9,erased=?10;");
    upsert.Bind(1, order_id)
        .Bind(2, TextOf(data->value, "order_no"))
        .Bind(3, TextOf(data->value, "restaurant_number"))
        .Bind(4, phone_tail)
        .Bind(5, order_date)
        .Bind(6, day)
        .Bind(7, TextOf(data->value, "order_status"))
        .Bind(8, erase ? ErasePersonalData(body) : body)
        .Bind(9, seen_ms)
        .Bind(10, static_cast<std::int64_t>(erase ? 1 : 0));
    if (upsert.Step() != SQLITE_DONE) {
        if (m_db) LOG_INFO("order book can't keep order " << order_id << ": " << sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

// Changes only the state and the time seen; the stored body keeps its older state. True means that
// the statement ran, even if no row has this id.
bool COrderBook::NoteStatus(const std::string& order_id, const std::string& status, std::int64_t seen_ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement update(m_db, "UPDATE pos_order_book SET status=?2,seen_ms=?3 WHERE order_id=?1;");
    update.Bind(1, order_id).Bind(2, status).Bind(3, seen_ms);
    return update.Step() == SQLITE_DONE;
}

void COrderBook::Maintain(std::int64_t now_ms) {
    const std::string yesterday = AddDays(LocalDay(now_ms), -1);
    std::vector<std::pair<std::string, std::string>> to_erase;
    std::lock_guard<std::mutex> lock(m_mutex);
    {
        // The rows are collected first, and this statement's scope ends before the updates to the
        // same table begin.
        SqliteStatement old(m_db, "SELECT order_id,body FROM pos_order_book WHERE erased=0 AND day<?1;");
        old.Bind(1, yesterday);
        while (old.Step() == SQLITE_ROW) to_erase.emplace_back(old.Text(0), old.Text(1));
    }
    // One transaction spares a commit for each row. If BEGIN fails, the rows keep erased=0 and the
    // next call finds them again.
    if (!to_erase.empty() && Exec("BEGIN;")) {
        for (const auto& order : to_erase) {
            SqliteStatement erase(m_db, "UPDATE pos_order_book SET body=?2,phone_tail='',erased=1 WHERE order_id=?1;");
            erase.Bind(1, order.first).Bind(2, ErasePersonalData(order.second));
            erase.Step();
        }
        // A failed COMMIT can leave the transaction open; the rollback ends it so that the
        // connection can start another.
        if (!Exec("COMMIT;")) Exec("ROLLBACK;");
        LOG_INFO("order book: personal data erased from " << to_erase.size() << " orders");
    }
    // Goes by when an order was last seen, not by its day, so Record and NoteStatus both extend a
    // row's life.
    SqliteStatement prune(m_db, "DELETE FROM pos_order_book WHERE seen_ms<?1;");
    prune.Bind(1, now_ms - kKeepMs);
    prune.Step();
}

// Runs the common column list with the given clause. Values belong in `bind`, not in `tail`, which
// is put into the SQL as it stands. `bind` is called once, before the first step.
std::vector<BookOrder> COrderBook::Select(const std::string& tail,
                                          const std::function<void(SqliteStatement&)>& bind) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<BookOrder> orders;
    SqliteStatement select(m_db, (kColumns + tail).c_str());
    bind(select);
    while (select.Step() == SQLITE_ROW) {
        BookOrder order;
        order.order_id = select.Text(0);
        order.order_no = select.Text(1);
        order.restaurant_number = select.Text(2);
        order.order_date = select.Text(3);
        order.day = select.Text(4);
        order.status = select.Text(5);
        order.body = select.Text(6);
        order.first_seen_ms = select.Int(7);
        order.seen_ms = select.Int(8);
        order.erased = select.Int(9) != 0;
        orders.push_back(std::move(order));
    }
    return orders;
}

std::vector<BookOrder> COrderBook::Day(const std::string& day, int offset, int limit) {
    // The order id breaks ties between equal dates, so the sequence is fixed and pages don't
    // overlap: offset 20 with limit 10 gives rows 21 to 30.
    return Select("WHERE day=?1 ORDER BY order_date DESC, order_id DESC LIMIT ?2 OFFSET ?3;",
                  [&](SqliteStatement& s) { s.Bind(1, day).Bind(2, std::int64_t{limit}).Bind(3, std::int64_t{offset}); });
}

int COrderBook::CountDay(const std::string& day) {
    std::lock_guard<std::mutex> lock(m_mutex);
    SqliteStatement count(m_db, "SELECT COUNT(*) FROM pos_order_book WHERE day=?1;");
    count.Bind(1, day);
    // A failed query also counts as 0.
    return count.Step() == SQLITE_ROW ? static_cast<int>(count.Int(0)) : 0;
}

// Oldest first, the reverse of Day, and without a limit.
std::vector<BookOrder> COrderBook::WholeDay(const std::string& day) {
    return Select("WHERE day=?1 ORDER BY order_date, order_id;", [&](SqliteStatement& s) { s.Bind(1, day); });
}

std::vector<std::string> COrderBook::Days() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> days;
    SqliteStatement select(m_db, "SELECT DISTINCT day FROM pos_order_book ORDER BY day DESC;");
    while (select.Step() == SQLITE_ROW) days.push_back(select.Text(0));
    return days;
}

// UNION drops duplicates, so an order that matches in two ways comes back once. Three digits
// search the running number alone; four search all three columns unless only the running number
// was asked for.
std::vector<BookOrder> COrderBook::Search(const OrderSearch& search, int limit) {
    if (search.Empty()) return {};
    // One indexed look-up per reading; the order number's digits are looked
    // for in its index alone, never in the rows' bodies.
    std::string matches = "SELECT rowid FROM pos_order_book WHERE restaurant_number=?1";
    if (!search.running_number_only) {
        if (search.digits.size() >= kOrderNoDigits) {
            // INDEXED BY makes the statement fail to prepare if that index does not exist, so its
            // name must stay the same as in kCreate.
            matches += " UNION SELECT rowid FROM pos_order_book INDEXED BY pos_order_book_order_no "
                       "WHERE instr(order_no, ?1) > 0";
        }
        if (search.digits.size() == kPhoneTail) matches += " UNION SELECT rowid FROM pos_order_book WHERE phone_tail=?1";
    }
    return Select("WHERE rowid IN (" + matches + ") ORDER BY order_date DESC, order_id DESC LIMIT ?2;",
                  [&](SqliteStatement& s) { s.Bind(1, search.digits).Bind(2, std::int64_t{limit}); });
}

// Leaves `order` untouched when the id is not in the book.
bool COrderBook::Get(const std::string& order_id, BookOrder& order) {
    std::vector<BookOrder> found =
        Select("WHERE order_id=?1;", [&](SqliteStatement& s) { s.Bind(1, order_id); });
    if (found.empty()) return false;
    order = std::move(found.front());
    return true;
}
