// The day's figures (日结), where its orders come from, and its CSV.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "print/journal/daycsv.h"
#include "print/journal/daysource.h"
#include "print/journal/daysummary.h"
#include "print/journal/orderbook.h"
#include "order/order_sim_fixture.h"
#include "support/temp_base_dir.h"
#include "vendorsim/day_totals.h"

namespace {

// Quantity is text, as the item holds it; the summary has to turn it into a number before adding.
CWaimaiOrderItem Dish(const std::string& name, const std::string& quantity) {
    CWaimaiOrderItem item;
    item.food_name = name;
    item.quantity = quantity;
    return item;
}

// Builds an order with just the fields that the summary and the CSV read. The time is appended
// unchecked to a fixed date, so "no time" gives an order of 2027-01-04 without a readable hour.
// from_server keeps its default, which the tests below expect to count as coming from the book.
DayOrder Placed(const std::string& status, double price, const std::string& when, bool selftake = false,
                const std::string& refund_status = "0", std::vector<CWaimaiOrderItem> dishes = {}) {
    DayOrder day_order;
    day_order.status = status;
    day_order.order.price = price;
    day_order.order.order_date = "2027-01-04 " + when;
    day_order.order.is_selftake = selftake ? "1" : "0";
    day_order.order.refund_status = refund_status;
    day_order.order.order_item = std::move(dishes);
    return day_order;
}

TEST(DaySummaryFigures, CountsStatesRefundsKindsDishesAndHours) {
    std::vector<DayOrder> orders = {
        Placed("交易成功", 30.5, "11:05:00", false, "0", {Dish("牛肉面", "2"), Dish("凉拌黄瓜", "1")}),
        Placed("交易成功", 19.5, "11:40:00", true, "0", {Dish("牛肉面", "1")}),
        Placed("交易失败", 40, "12:10:00", false, "2", {Dish("红烧肉", "1")}),
        Placed("已取消", 12, "12:20:00"),
        Placed("退款中", 8, "23:59:59", false, "1"),
        Placed("未知状态", 1, "no time"),
    };
    // Marks one order of six as the server's, so the two source counts at the end must come out as
    // 1 and 5.
    orders[1].from_server = true;
    const DaySummary s = SummarizeDay("2027-01-04", orders);
    EXPECT_EQ(s.orders, 6);
    // Takings include every order whatever became of it, failed and cancelled ones too: 30.5 +
    // 19.5 + 40 + 12 + 8 + 1 = 111.
    EXPECT_EQ(SummaryAmount(s.takings), "111.00");
    // Seven known states come first in a fixed order and are listed even when empty, as states[0]
    // shows. A status outside them is not dropped but gets an entry after them, here index 7.
    ASSERT_EQ(s.states.size(), 8u);
    EXPECT_EQ(s.states[3].status, "交易成功");
    EXPECT_EQ(s.states[3].orders, 2);
    EXPECT_EQ(SummaryAmount(s.states[3].takings), "50.00");
    EXPECT_EQ(s.states[0].orders, 0);
    EXPECT_EQ(s.states[7].status, "未知状态");
    // Only refund_status "2" counts as refunded, which is the order of 40. The order of 8 has "1"
    // and adds nothing here.
    EXPECT_EQ(s.refunds, 1);
    EXPECT_EQ(SummaryAmount(s.refunded), "40.00");
    EXPECT_EQ(s.cancelled, 1);
    EXPECT_EQ(s.pickup, 1);
    // Whatever is not marked as pickup counts as delivery, so pickup and delivery together give
    // all six orders, cancelled one included.
    EXPECT_EQ(s.delivery, 5);
    // Dishes are merged by name across orders: 2 + 1 = 3 portions of the first. The failed order's
    // dish is counted as well, which makes three names.
    ASSERT_EQ(s.dishes.size(), 3u);
    EXPECT_EQ(s.dishes[0].name, "牛肉面");
    EXPECT_EQ(s.dishes[0].quantity, 3);
    // Equal quantities keep the order they first came in.
    EXPECT_EQ(s.dishes[1].name, "凉拌黄瓜");
    // 11:05 and 11:40 share a slot, as do 12:10 and 12:20. The order with no readable time is in
    // none of the hours checked here, though it is in s.orders.
    EXPECT_EQ(s.per_hour[11], 2);
    EXPECT_EQ(s.per_hour[12], 2);
    EXPECT_EQ(s.per_hour[23], 1);
    EXPECT_EQ(s.from_server, 1);
    EXPECT_EQ(s.from_book, 5);
}

TEST(DaySummaryFigures, KeepsTheTenBestSellers) {
    std::vector<CWaimaiOrderItem> dishes;
    // Quantities run from 1 to 12 in rising order, so the list has to be sorted before it is cut:
    // 12 down to 3 stay, 2 and 1 go. Sorting them as text would put 9 ahead of 12.
    for (int i = 1; i <= 12; ++i) dishes.push_back(Dish("菜" + std::to_string(i), std::to_string(i)));
    const DaySummary s = SummarizeDay("2027-01-04", {Placed("交易成功", 1, "10:00:00", false, "0", dishes)});
    ASSERT_EQ(s.dishes.size(), 10u);
    EXPECT_EQ(s.dishes.front().name, "菜12");
    EXPECT_EQ(s.dishes.back().name, "菜3");
}

TEST(DayCsvFile, OneRowAnOrderReadableBySpreadsheets) {
    // Each odd value needs its own treatment in the file: a comma inside a dish name, quotes
    // inside another, and a running number that a spreadsheet would take for a formula.
    DayOrder tricky = Placed("交易成功", 36.5, "11:05:00", true, "0", {Dish("牛肉面, 大碗", "2"), Dish("\"特\"饮", "1")});
    tricky.order.restaurant_number = "=1+2";
    tricky.order.order_no = "WM0017";
    tricky.from_server = true;
    const std::string csv = DayCsv({tricky, Placed("已取消", 12, "12:20:00")});
    // rfind from position 0 can match only at the very start. The UTF-8 byte order mark has to be
    // there for spreadsheets to read the Chinese text correctly.
    ASSERT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u);
    // The apostrophe keeps =1+2 as text instead of a computed 3. The dish column is quoted as a
    // whole, with inner quotes doubled, because it holds a comma. The second order shows that
    // missing numbers and dishes leave empty columns, so the later ones do not shift.
    const std::string expected =
        "\xEF\xBB\xBF"
        "流水号,订单号,下单时间,状态,类型,金额,退款状态,菜品,来源\r\n"
        "'=1+2,WM0017,2027-01-04 11:05:00,交易成功,到店自取,36.50,0,\"牛肉面, 大碗×2；\"\"特\"\"饮×1\",服务器\r\n"
        ",,2027-01-04 12:20:00,已取消,外卖配送,12.00,0,,本地记录\r\n";
    EXPECT_EQ(csv, expected);

    TempBaseDir base;
    std::string error;
    EXPECT_TRUE(SaveDayCsv(base.File("day.csv"), {tricky}, error));
    EXPECT_EQ(ReadFileText(base.File("day.csv")), DayCsv({tricky}));
    // Missing folders are not created: the save returns false and fills error for the caller to
    // show.
    EXPECT_FALSE(SaveDayCsv(base.File("no/such/dir/day.csv"), {tricky}, error));
    EXPECT_FALSE(error.empty());
}

// The answer to an order fetch, in the form the book records. Values are pasted in unescaped, so
// they must not hold quotes or backslashes. The id also serves as running number and, after WM, as
// order number.
std::string Detail(const std::string& id, const std::string& date, const std::string& status, double price) {
    return R"({"errcode":0,"errmsg":"","data":{"id":")" + id + R"(","order_no":"WM)" + id +
           R"(","restaurant_number":")" + id + R"(","order_date":")" + date + R"(","order_status":")" + status +
           R"(","price":)" + std::to_string(price) + "}}";
}

// One page of the server's order list. Its count equals its rows, so the page presents itself as
// the whole list; with no rows it is a valid empty list with count 0.
std::string ListPage(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string joined;
    for (const auto& row : rows) {
        joined += std::string(joined.empty() ? "" : ",") + R"({"id":")" + row.first + R"(","order_no":"WM)" +
                  row.first + R"(","init_date":")" + row.second + R"("})";
    }
    return R"({"errcode":0,"errmsg":"","data":{"count":")" + std::to_string(rows.size()) + R"(","rows":[)" + joined +
           "]}}";
}

TEST(DayOrderSources, TheBookFirstThenWhatOnlyTheServerListsAndWhatChanged) {
    TempBaseDir base;
    COrderBook book(base.File("db/pos.db"));
    ASSERT_TRUE(book.Open());
    const std::int64_t seen = 1000;
    book.Record(Detail("1", "2027-01-04 10:00:00", "已确认", 10), seen);
    book.Record(Detail("2", "2027-01-04 11:00:00", "退款中", 20), seen);
    // An order of the day before, which must not turn up in the result.
    book.Record(Detail("9", "2027-01-03 11:00:00", "交易成功", 90), seen);
    // The server: 1 as the book has it, 2 moved on (its refund agreed), 3 and 4 unknown to the book, 5 of yesterday.
    std::map<int, std::string> lists = {
        {2, ListPage({{"1", "2027-01-04 10:00:00"}})},
        {5, ListPage({{"2", "2027-01-04 11:00:00"}, {"3", "2027-01-04 12:00:00"}})},
        {4, ListPage({{"4", "2027-01-04 13:00:00"}, {"5", "2027-01-03 13:00:00"}})},
    };
    std::vector<std::string> fetched;
    int pauses = 0;
    DaySources sources;
    sources.book = &book;
    // The page number is ignored, since each list here fits on one page. Types without an entry
    // answer with an empty list, not with a failure.
    sources.list_page = [&](int type, int, std::string& response) {
        response = lists.count(type) ? lists[type] : ListPage({});
        return true;
    };
    // Every call is logged, including the one for 4, which fails as a fetch might.
    sources.detail = [&](const std::string& id, const std::string&, CWaimaiOrder& order) {
        fetched.push_back(id);
        if (id == "4") return false;
        order.id = id;
        order.order_date = id == "2" ? "2027-01-04 11:00:00" : "2027-01-04 12:00:00";
        order.price = id == "2" ? 20 : 30;
        order.refund_status = id == "2" ? "2" : "0";
        return true;
    };
    sources.pause = [&] { ++pauses; };

    const DayOrders day = GatherDay("2027-01-04", sources);
    // 1 is not fetched because the book already agrees with the server, and 5 is skipped for its
    // date. Three fetches need two pauses, one between each pair.
    EXPECT_EQ(fetched, (std::vector<std::string>{"4", "2", "3"}));
    EXPECT_EQ(pauses, 2);
    // The failed fetch of 4 shows up in missing, while server_complete stays true: the lists
    // themselves were all read.
    EXPECT_TRUE(day.server_complete);
    EXPECT_EQ(day.missing, 1);
    ASSERT_EQ(day.orders.size(), 3u);
    EXPECT_EQ(day.orders[0].order.id, "1");
    EXPECT_FALSE(day.orders[0].from_server);
    EXPECT_EQ(day.orders[1].status, "交易失败");
    EXPECT_EQ(day.orders[1].order.refund_status, "2");
    // Fetching 2 again updates its state and refund, but it still counts as the book's order,
    // because the book had it first.
    EXPECT_FALSE(day.orders[1].from_server);
    EXPECT_TRUE(day.orders[2].from_server);

    // Beyond the limit the rest are counted, not fetched.
    fetched.clear();
    sources.most_details = 1;
    const DayOrders capped = GatherDay("2027-01-04", sources);
    EXPECT_EQ(fetched.size(), 1u);
    // The two missing are 3 and 4. Order 2 does not count, as the book holds a copy of it.
    EXPECT_EQ(capped.missing, 2);
}

class DayAgainstTheServer : public OrderSimTest {};

// The client's figures of a day it never saw equal the server's own.
TEST_F(DayAgainstTheServer, FiguresEqualTheServersTotals) {
    // The demo orders have to go first, or they would be counted along with the 60 placed next.
    sim.book().Clear();
    vendorsim::PlaceMixedDay(sim.book(), 60);
    // The day is asked of the simulator instead of the local clock, so both sides total the same
    // date.
    const std::string day = vendorsim::PlatformToday();
    TempBaseDir base;
    COrderBook book(base.File("db/pos.db"));
    ASSERT_TRUE(book.Open());
    DaySources sources;
    // The book is opened but left empty, so all 60 orders have to come through the lists and
    // single fetches. most_details keeps its default, and missing == 0 below shows that it lets
    // them all through.
    sources.book = &book;
    sources.list_page = FetchListPage;
    sources.detail = [](const std::string& id, const std::string& order_no, CWaimaiOrder& order) {
        return order.InitData(id, order_no);
    };
    const DayOrders orders = GatherDay(day, sources);
    ASSERT_TRUE(orders.server_complete);
    EXPECT_EQ(orders.missing, 0);
    const DaySummary s = SummarizeDay(day, orders.orders);

    // The figures are written in the layout of DayTotals, so one comparison covers them all and a
    // mismatch prints both texts.
    std::string mine = "totals day=" + day + " orders=" + std::to_string(s.orders) + " takings=" +
                       SummaryAmount(s.takings) + "\n";
    for (int i = 0; i < 7; ++i) {
        mine += "state " + s.states[i].status + " orders=" + std::to_string(s.states[i].orders) +
                " takings=" + SummaryAmount(s.states[i].takings) + "\n";
    }
    mine += "refunds agreed=" + std::to_string(s.refunds) + " amount=" + SummaryAmount(s.refunded) + "\n";
    mine += "cancelled=" + std::to_string(s.cancelled) + " amount=" + SummaryAmount(s.cancelled_amount) + "\n";
    mine += "delivery=" + std::to_string(s.delivery) + " pickup=" + std::to_string(s.pickup) + "\n";
    EXPECT_EQ(mine, vendorsim::DayTotals(sim.book(), day));
    // Fixed numbers as well, since two empty totals would also be equal.
    EXPECT_EQ(s.orders, 60);
    EXPECT_EQ(s.refunds, 2);
    EXPECT_EQ(s.cancelled, 1);
}

}  // namespace
