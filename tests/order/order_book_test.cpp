// The local order book: what it keeps, how it is found, and what it forgets.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "api/cwaimaiorder.h"
#include "print/journal/orderbook.h"
#include "api/orderbookday.h"
#include "print/journal/orderbookfeed.h"
#include "print/journal/orderbookwriter.h"
#include "api/orderdetailanswer.h"
#include "order/order_sim_fixture.h"
#include "support/temp_base_dir.h"

namespace {

// Milliseconds of a local wall-clock time, whatever the machine's zone.
std::int64_t LocalMs(int year, int month, int day, int hour, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // -1 lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

// Phone and status have defaults, so most tests leave them out. Braces fill the members in order,
// which is why a test that sets status has to give the phone too.
struct Fields {
    std::string id;
    std::string restaurant_number;
    std::string order_no;
    std::string order_date;
    std::string phone = "13812345678";
    std::string status = "未处理";
};

// Personal data sits in many places here: name, phone, address, memo, coordinates and a form
// field. The erasure test looks for these values, so a new one added here belongs in its list too.
// Values are pasted in unescaped and must not hold double quotes.
std::string Detail(const Fields& f) {
    return R"({"errcode":0,"errmsg":"","data":{"id":")" + f.id + R"(","restaurant_number":")" +
           f.restaurant_number + R"(","order_no":")" + f.order_no + R"(","order_date":")" + f.order_date +
           R"(","order_status":")" + f.status + R"(","customer_name":"王小姐","phone":")" + f.phone +
           R"(","address":"文三路 259 号","memo":"给李四","receiver_lng":"120.1","receiver_lat":"30.2",)"
           R"("price":36.5,"delivery":5,"order_item":[{"food_name":"牛肉面","quantity":"2","item_price":"15.00"}],)"
           R"("order_field":[{"name":"收货人","value":"王小姐"}]}})";
}

// A new database file for each test. base is declared before book because the path comes from it,
// and so the folder also outlives the open book.
class OrderBookTest : public ::testing::Test {
protected:
    OrderBookTest() : book(base.File("db/pos.db")) { EXPECT_TRUE(book.Open()); }
    // Seen time is passed in, not taken from the clock, so tests can place an order on any day.
    void Put(const Fields& f, std::int64_t seen_ms) { ASSERT_TRUE(book.Record(Detail(f), seen_ms)); }

    TempBaseDir base;
    COrderBook book;
    const std::int64_t noon = LocalMs(2027, 1, 4, 12);
};

TEST_F(OrderBookTest, KeepsTheAnswerAndUpdatesItWhenSeenAgain) {
    // An id that would end a statement written as text stays a value.
    Put({"9'; DROP TABLE pos_order_book;--", "17", "WM202701041142070017", "2027-01-04 11:42:07"}, noon);
    Put({"9'; DROP TABLE pos_order_book;--", "17", "WM202701041142070017", "2027-01-04 11:42:07", "13812345678",
         "已确认"},
        noon + 60000);

    BookOrder order;
    ASSERT_TRUE(book.Get("9'; DROP TABLE pos_order_book;--", order));
    EXPECT_EQ(order.status, "已确认");
    EXPECT_EQ(order.day, "2027-01-04");
    // The second answer replaces status and body and moves seen_ms, but first_seen_ms stays at the
    // first sighting.
    EXPECT_EQ(order.first_seen_ms, noon);
    EXPECT_EQ(order.seen_ms, noon + 60000);
    EXPECT_NE(order.body.find("王小姐"), std::string::npos);

    // Changes the status without a full answer at hand. The count of 1 below shows that three
    // writes made a single entry.
    EXPECT_TRUE(book.NoteStatus(order.order_id, "交易成功", noon + 120000));
    ASSERT_TRUE(book.Get(order.order_id, order));
    EXPECT_EQ(order.status, "交易成功");
    EXPECT_EQ(book.CountDay("2027-01-04"), 1);
}

// An order needs a data object with a non-empty text id; an array, an empty id and the number 17
// are all refused. Days() being empty shows that nothing was stored along the way.
TEST_F(OrderBookTest, RefusesAnswersThatNameNoOrder) {
    for (const char* body : {"", "not json", R"({"errcode":0,"data":[]})", R"({"errcode":0,"data":{"id":""}})",
                             R"({"errcode":0,"data":{"id":17}})"}) {
        EXPECT_FALSE(book.Record(body, noon)) << body;
    }
    EXPECT_TRUE(book.Days().empty());
}

TEST_F(OrderBookTest, PagesADayNewestFirst) {
    // i / 60 is 0 throughout, so these are 08:01 to 08:25 with ids 1001 to 1025, the highest id
    // being the newest.
    for (int i = 1; i <= 25; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "2027-01-04 %02d:%02d:00", 8 + i / 60, i % 60);
        Put({std::to_string(1000 + i), std::to_string(i), "WM20270104" + std::to_string(1000 + i), date}, noon);
    }
    Put({"2000", "1", "WM202701030001", "2027-01-03 23:59:59"}, noon);
    // No usable order date: the day it was seen.
    Put({"3000", "9", "WM3000", "明天"}, noon);

    // The day has 26 orders: these 25 and 3000, which sorts to the front. The first page holds
    // 3000 and 1025 down to 1007, the second the remaining six, 1006 down to 1001.
    const auto first = book.Day("2027-01-04", 0, 20);
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first.front().order_id, "3000");
    EXPECT_EQ(first[1].order_id, "1025");
    const auto second = book.Day("2027-01-04", 20, 20);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(second.back().order_id, "1001");
    EXPECT_EQ(book.CountDay("2027-01-04"), 26);
    EXPECT_EQ(book.WholeDay("2027-01-03").size(), 1u);
    // Newest day first, and each day once however many orders it has.
    EXPECT_EQ(book.Days(), (std::vector<std::string>{"2027-01-04", "2027-01-03"}));
}

TEST_F(OrderBookTest, SearchFindsByRunningNumberOrderNumberOrPhoneTail) {
    // The numbers overlap on purpose: 8000 ends the phone of order 1 and is the running number of
    // order 2, while 37 is the running number of order 1 and also ends the phone of order 3.
    Put({"1", "37", "WM202701041142070017", "2027-01-04 11:42:07", "13800008000"}, noon);
    Put({"2", "8000", "WM202701041150110099", "2027-01-04 11:50:11", "13955551234"}, noon);
    Put({"3", "5", "WM202701031200370042", "2027-01-03 12:00:37", "13900000037"}, noon);
    // With # only the running number counts. Without it, four or more digits may also match part
    // of an order number or the end of a phone, so "37" does not find order 3. Letters and % match
    // nothing, so typed text cannot act as a wildcard, and empty input finds nothing instead of
    // everything.
    struct Case {
        const char* typed;
        std::vector<std::string> ids;
    } cases[] = {
        {"#37", {"1"}},
        {"37", {"1"}},
        {" # 37 ", {"1"}},
        // A phone tail and a running number alike: both, newest first.
        {"8000", {"2", "1"}},
        {"#8000", {"2"}},
        {"114207", {"1"}},
        {"0042", {"3"}},
        {"1234", {"2"}},
        {"2027", {"2", "1", "3"}},
        // Too short for an order number or a phone tail.
        {"042", {}},
        {"WM2027", {}},
        {"37%", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        for (const BookOrder& order : book.Search(OrderSearch::Parse(c.typed), 20)) ids.push_back(order.order_id);
        EXPECT_EQ(ids, c.ids) << c.typed;
    }
    // Matches applies the same rules to a single order's values without the database. A phone
    // written with dashes is still found by its tail, and # still rules the phone out.
    EXPECT_TRUE(OrderSearch::Parse("8000").Matches("1", "WM1", "138-0000-8000"));
    EXPECT_FALSE(OrderSearch::Parse("#8000").Matches("1", "WM1", "13800008000"));
}

TEST_F(OrderBookTest, PersonalDataIsErasedOnceTheNextDayIsOver) {
    Put({"1", "37", "WM202701041142070017", "2027-01-04 11:42:07", "13800008000"}, noon);

    // The order is of the 4th, so its customer stays readable until the 5th is over: kept at
    // 23:59, erased two minutes later.
    book.Maintain(LocalMs(2027, 1, 5, 23, 59));
    BookOrder order;
    ASSERT_TRUE(book.Get("1", order));
    EXPECT_FALSE(order.erased);
    EXPECT_EQ(book.Search(OrderSearch::Parse("8000"), 20).size(), 1u);

    book.Maintain(LocalMs(2027, 1, 6, 0, 1));
    ASSERT_TRUE(book.Get("1", order));
    EXPECT_TRUE(order.erased);
    for (const char* gone : {"王小姐", "13800008000", "文三路", "李四", "120.1", "30.2"}) {
        EXPECT_EQ(order.body.find(gone), std::string::npos) << gone;
    }
    // What is left must still read as a normal order answer, with number, date, price and dishes
    // intact.
    CWaimaiOrder left;
    ASSERT_TRUE(ReadOrderDetailAnswer(order.body, left));
    EXPECT_EQ(left.order_no, "WM202701041142070017");
    EXPECT_EQ(left.order_date, "2027-01-04 11:42:07");
    EXPECT_EQ(left.price, 36.5);
    ASSERT_EQ(left.order_item.size(), 1u);
    EXPECT_EQ(left.order_item[0].food_name, "牛肉面");
    ASSERT_EQ(left.order_field.size(), 1u);
    // Form fields stay as entries and lose only their value, so their count does not change.
    EXPECT_EQ(left.order_field[0].value, "");
    // The phone tail finds the order no longer, while its running number still does.
    EXPECT_TRUE(book.Search(OrderSearch::Parse("8000"), 20).empty());
    EXPECT_EQ(book.Search(OrderSearch::Parse("#37"), 20).size(), 1u);

    // Seen again days later (a late refund): what comes in is erased too.
    Put({"1", "37", "WM202701041142070017", "2027-01-04 11:42:07", "13800008000", "退款中"},
        LocalMs(2027, 1, 8, 9));
    // Maintain has not run since this answer came in, so Record itself did the erasing. The new
    // status is still taken.
    ASSERT_TRUE(book.Get("1", order));
    EXPECT_TRUE(order.erased);
    EXPECT_EQ(order.body.find("13800008000"), std::string::npos);
    EXPECT_EQ(order.status, "退款中");
}

TEST_F(OrderBookTest, ForgetsOrdersNotSeenForSixtyDays) {
    Put({"1", "1", "WM1111", "2027-01-04 11:00:00"}, noon);
    // Both orders have the same date and differ only in when they were seen. At one millisecond
    // past the limit for order 1, order 2 still has almost a day left, so age counts from the last
    // sighting.
    Put({"2", "2", "WM2222", "2027-01-04 11:00:00"}, noon + 24LL * 3600 * 1000);
    book.Maintain(noon + COrderBook::kKeepMs + 1);
    BookOrder order;
    EXPECT_FALSE(book.Get("1", order));
    EXPECT_TRUE(book.Get("2", order));
}

TEST(OrderBookWriterTest, WritesOffTheCallerAndMaintainsOnANewDay) {
    TempBaseDir base;
    auto book = std::make_shared<COrderBook>(base.File("db/pos.db"));
    ASSERT_TRUE(book->Open());
    // Atomic because the writer may ask for the time on another thread while the test changes it.
    std::atomic<std::int64_t> now{LocalMs(2027, 1, 4, 12)};
    OrderBookWriter writer(book, [&] { return now.load(); });
    writer.Record(Detail({"1", "37", "WM202701041142070017", "2027-01-04 11:42:07"}));
    // Comes after the order was handed over and must be applied after it, or the status would stay
    // 未处理. The unknown id in the same batch must not hold up the known one.
    writer.NoteStatus({{"1", "已确认"}, {"unknown", "已确认"}});
    // Writes happen in the background, so reading the book before Flush could miss them.
    writer.Flush();
    BookOrder order;
    ASSERT_TRUE(book->Get("1", order));
    EXPECT_EQ(order.status, "已确认");
    EXPECT_FALSE(order.erased);

    // Nothing here calls Maintain. The first write after the clock reaches a new day sets it off,
    // and that write's own status is kept too.
    now = LocalMs(2027, 1, 6, 8);
    writer.NoteStatus({{"1", "交易成功"}});
    writer.Flush();
    ASSERT_TRUE(book->Get("1", order));
    EXPECT_TRUE(order.erased);
    EXPECT_EQ(order.status, "交易成功");
}

TEST(OrderDays, ReadsOrderDatesAndCountsDays) {
    EXPECT_EQ(DayOfOrderDate("2027-01-04 11:42:07"), "2027-01-04");
    // Only a full date with dashes counts; anything else gives an empty string, not a guess.
    EXPECT_EQ(DayOfOrderDate("2027/01/04"), "");
    EXPECT_EQ(DayOfOrderDate("2027-01"), "");
    // Crosses a year's end backwards and reaches the leap day of 2024.
    EXPECT_EQ(AddDays("2027-01-01", -1), "2026-12-31");
    EXPECT_EQ(AddDays("2024-02-28", 1), "2024-02-29");
    EXPECT_EQ(LocalDay(LocalMs(2027, 1, 4, 0, 0)), "2027-01-04");
    // One millisecond before local midnight still belongs to the day before.
    EXPECT_EQ(LocalDay(LocalMs(2027, 1, 4, 0, 0) - 1), "2027-01-03");
}

class OrderBookFeed : public OrderSimTest {
protected:
    // The destructor body runs before the members are destroyed, so the book is stopped while its
    // folder still exists.
    ~OrderBookFeed() override { orderbook::Stop(); }
    TempBaseDir base;
};

TEST_F(OrderBookFeed, EveryOrderFetchedInFullIsKept) {
    // Any confirmed order will do. Its date is read from the simulator to set the book's clock to
    // 23:00 that day; a clock days later would have the customer erased on arrival.
    const vendorsim::Order expected = sim.book().List(vendorsim::OrderState::kConfirmed).front();
    int year = 0, month = 0, day = 0;
    ASSERT_EQ(std::sscanf(expected.Text("order_date").c_str(), "%d-%d-%d", &year, &month, &day), 3);
    // The order's own day: its customer is still kept.
    ASSERT_TRUE(orderbook::Start(base.File("db/pos.db"), [=] { return LocalMs(year, month, day, 23); }));
    CWaimaiOrder order;
    // The test never hands the answer to the book: a successful InitData is enough for it to be
    // kept.
    ASSERT_TRUE(order.InitData(expected.Text("id"), expected.Text("order_no")));
    // A refused fetch keeps nothing.
    CWaimaiOrder missing;
    EXPECT_FALSE(missing.InitData("no-such-order", "0"));
    orderbook::Flush();

    BookOrder kept;
    ASSERT_TRUE(orderbook::Reader()->Get(expected.Text("id"), kept));
    EXPECT_EQ(kept.order_no, expected.Text("order_no"));
    EXPECT_EQ(kept.status, "已确认");
    EXPECT_FALSE(orderbook::Reader()->Get("no-such-order", kept));
    // The stored body goes back through the answer reader and must give the same customer and
    // number of dishes as the live fetch.
    CWaimaiOrder again;
    ASSERT_TRUE(ReadOrderDetailAnswer(kept.body, again));
    EXPECT_EQ(again.customer_name, order.customer_name);
    EXPECT_EQ(again.order_item.size(), order.order_item.size());
}

}  // namespace
