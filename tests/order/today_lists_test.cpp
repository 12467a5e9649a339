// Paging the server's lists for today's orders, and merging them with the book.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "print/journal/foundorders.h"
#include "api/todaylists.h"

namespace {

// The arguments are pasted into the JSON unescaped, so they must not contain quotes or
// backslashes. The order number is derived from the id: "a" gives "WMa".
std::string Row(const std::string& id, const std::string& date, const std::string& number = "1",
                const std::string& phone = "13800000000") {
    return R"({"id":")" + id + R"(","order_no":"WM)" + id + R"(","restaurant_number":")" + number +
           R"(","customer_phone":")" + phone + R"(","init_date":")" + date + R"("})";
}

// `count` is the total the list claims, sent as a text, and need not match the number of rows. A
// test can thus announce 100 orders while a page holds one.
std::string Page(int count, const std::vector<std::string>& rows) {
    std::string joined;
    for (const std::string& row : rows) joined += (joined.empty() ? "" : ",") + row;
    return R"({"errcode":0,"errmsg":"","data":{"count":")" + std::to_string(count) + R"(","rows":[)" + joined + "]}}";
}

const char kToday[] = "2027-01-04";
const char kNoon[] = "2027-01-04 12:00:00";
const char kYesterday[] = "2027-01-03 23:59:59";

// Answers from a table of (list, page); a missing page fails as a request would.
struct FakeServer {
    std::map<std::pair<int, int>, std::string> pages;
    std::vector<std::pair<int, int>> asked;
    // The returned function points back to this object, so the server must outlive it and not be
    // moved. Each request is noted before the lookup, so failed ones are counted too, and pages
    // added later are seen by a function made earlier.
    ListPageFetch Fetch() {
        return [this](int type, int page, std::string& response) {
            asked.emplace_back(type, page);
            auto it = pages.find({type, page});
            if (it == pages.end()) return false;
            response = it->second;
            return true;
        };
    }
    int AskedOf(int type) const {
        int n = 0;
        for (const auto& a : asked) n += a.first == type;
        return n;
    }
};

TEST(TodayLists, PagesEachListUntilAPageHoldsOnlyEarlierDays) {
    FakeServer server;
    // List 1: today, mixed, then only yesterday: three pages of its five.
    server.pages[{1, 1}] = Page(100, {Row("a", kNoon)});
    server.pages[{1, 2}] = Page(100, {Row("b", kNoon), Row("c", kYesterday)});
    // The order "d" on this page is still among the results below: a page of earlier days ends the
    // list, but its rows are not thrown away.
    server.pages[{1, 3}] = Page(100, {Row("d", kYesterday)});
    // List 2: today on every page: no more than the most pages.
    for (int page = 1; page <= 30; ++page) server.pages[{2, page}] = Page(1000, {Row("p" + std::to_string(page), kNoon)});
    // List 3 refuses; list 4 has one short page; list 5 is empty.
    server.pages[{3, 1}] = R"({"errcode":1,"errmsg":"busy","data":{}})";
    // A count of 2 makes a single page, so no second one is asked for. The row whose date cannot
    // be read is kept.
    server.pages[{4, 1}] = Page(2, {Row("e", kNoon), Row("f", "no date")});
    server.pages[{5, 1}] = Page(0, {});
    server.pages[{6, 1}] = Page(0, {});
    // Dated the day after kToday, as an order arriving past midnight would be, and it must be kept
    // as well.
    server.pages[{7, 1}] = Page(1, {Row("g", "2027-01-05 00:10:00")});

    // The 20 is the most pages per list. List 2 announces 1000 orders, which is 50 pages of
    // twenty, and has today's orders on each prepared page, so only this limit ends it: p20 is
    // found and p21 is not.
    const TodayLists lists = ScanTodayLists(server.Fetch(), kToday, 20);
    EXPECT_FALSE(lists.complete);
    EXPECT_EQ(server.AskedOf(1), 3);
    EXPECT_EQ(server.AskedOf(2), 20);
    // A refused list is asked once and not retried, and the lists after it are still scanned,
    // unlike after a failed fetch.
    EXPECT_EQ(server.AskedOf(3), 1);
    EXPECT_EQ(server.AskedOf(4), 1);
    EXPECT_EQ(server.AskedOf(7), 1);
    std::map<std::string, int> types;
    // The ids differ across all prepared rows, so no entry of the map overwrites another.
    for (const ListedOrder& order : lists.orders) types[order.id] = order.type;
    EXPECT_EQ(types.at("d"), 1);
    EXPECT_EQ(types.at("p20"), 2);
    EXPECT_EQ(types.count("p21"), 0u);
    EXPECT_EQ(types.at("f"), 4);
    EXPECT_EQ(types.at("g"), 7);
}

TEST(TodayLists, AnUnreachableServerEndsTheScanAtOnce) {
    FakeServer server;
    server.pages[{1, 1}] = Page(1, {Row("a", kNoon)});
    const TodayLists lists = ScanTodayLists(server.Fetch(), kToday, 20);
    EXPECT_FALSE(lists.complete);
    // The two requests are page 1 of list 1, which is answered, and page 1 of list 2, which fails.
    // Lists 3 to 7 are not tried, but the order already found is kept.
    EXPECT_EQ(server.asked.size(), 2u);
    ASSERT_EQ(lists.orders.size(), 1u);

    // With an empty first page for each remaining list the same scan is complete, so an empty list
    // does not count as a failure.
    for (int type = 2; type <= 7; ++type) server.pages[{type, 1}] = Page(0, {});
    EXPECT_TRUE(ScanTodayLists(server.Fetch(), kToday, 20).complete);
}

// The stored body names the phone "phone" and holds the price as the number 36.5, unlike a list
// row. The merge test relies on both differences.
BookOrder InBook(const std::string& id, const std::string& number, const std::string& date,
                 const std::string& status) {
    BookOrder order;
    order.order_id = id;
    order.order_no = "WM" + id;
    order.restaurant_number = number;
    order.order_date = date;
    order.status = status;
    order.seen_ms = 1000;
    order.body = R"({"errcode":0,"errmsg":"","data":{"id":")" + id + R"(","phone":"13912345678","price":36.5,)"
                 R"("customer_name":"王小姐","is_selftake":"1"}})";
    return order;
}

TEST(FoundOrders, TheServerStateWinsAndBookOnlyOrdersAreMarked) {
    const OrderSearch search = OrderSearch::Parse("37");
    const std::vector<BookOrder> book = {InBook("1", "37", "2027-01-04 11:00:00", "未处理"),
                                         InBook("2", "37", "2027-01-03 11:00:00", "交易成功")};
    // Order 1 is both in the book and listed, 3 has a number the search does not match, and 4 is
    // known only to the server. Order 2 is only in the book.
    std::vector<ListedOrder> listed(3);
    listed[0] = {2, Row("1", "2027-01-04 11:00:00", "37"), "1", "WM1", "37", "13800000000", "2027-01-04 11:00:00"};
    listed[1] = {1, Row("3", "2027-01-04 12:00:00", "38"), "3", "WM3", "38", "13800000000", "2027-01-04 12:00:00"};
    listed[2] = {7, Row("4", "2027-01-04 13:00:00", "37"), "4", "WM4", "37", "13800000000", "2027-01-04 13:00:00"};

    const std::vector<FoundOrder> found = MergeFound(search, book, listed, 50);
    // Order 3 drops out and order 1 appears once. The rest come newest first: 4 from 13:00, 1 from
    // 11:00 the same day, then 2 from the day before.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].id, "4");
    EXPECT_EQ(found[0].type, 7);
    EXPECT_EQ(found[1].id, "1");
    // The book has order 1 as "未处理", but the listed state 2 is what counts, and the order is not
    // marked as local.
    EXPECT_EQ(found[1].type, 2);
    EXPECT_FALSE(found[1].local);
    EXPECT_EQ(found[2].id, "2");
    EXPECT_TRUE(found[2].local);
    // No list holds order 2, so its type comes from the status text in the book: "交易成功" gives 4.
    EXPECT_EQ(found[2].type, 4);
    EXPECT_EQ(found[2].status, "交易成功");
    // The row of a book-only order is built from its stored body in the form of a list row:
    // "phone" becomes "customer_phone" and 36.5 becomes the text "36.50".
    EXPECT_NE(found[2].row.find(R"("customer_phone":"13912345678")"), std::string::npos);
    EXPECT_NE(found[2].row.find(R"("price":"36.50")"), std::string::npos);
    EXPECT_NE(found[2].row.find(R"("is_selftake":"1")"), std::string::npos);

    // The last argument caps the result, so only two of the three matches are returned.
    EXPECT_EQ(MergeFound(search, book, listed, 2).size(), 2u);
}

}  // namespace
