/*
 * Runs CWaimaiOrder::InitData against the simulated vendor server and checks the filled order, the
 * request that was sent and the log. The fixture base class starts a new simulator for each test
 * and points the client at it. The first test compares orders with the simulator's own book, while
 * the others replace the answer, make the endpoint fail or stop the server. The return value and
 * the members are checked separately, because a refused answer can fill the order and still be
 * reported as failed.
 */
#include <gtest/gtest.h>

#include <string>

#include "api/cwaimaiorder.h"
#include "order/order_members.h"
#include "order/order_sim_fixture.h"
#include "support/temp_base_dir.h"

namespace {

using vendorsim::OrderState;

// Rounds to float and back, giving the value an amount has after passing through single precision:
// 12.34 becomes 12.34000015258789. The book's doubles need this before an exact comparison.
double Single(double value) { return static_cast<double>(static_cast<float>(value)); }

class OrderFetch : public OrderSimTest {};

TEST_F(OrderFetch, DetailOfAnOrderInEveryListMatchesTheServer) {
    for (int state = 1; state <= 7; ++state) {
        const auto list = sim.book().List(static_cast<OrderState>(state));
        // front() below is undefined on an empty list, so the test has to stop here if a state has
        // no orders.
        ASSERT_FALSE(list.empty()) << state;
        // Refers into `list`, which is a named local and so keeps the order alive for the whole
        // pass.
        const vendorsim::Order& expected = list.front();
        SCOPED_TRACE(expected.Text("id"));

        CWaimaiOrder order;
        EXPECT_TRUE(order.InitData(expected.Text("id"), expected.Text("order_no")));

        for (const auto& [key, member] : kTextMembers) {
            EXPECT_EQ(order.*member, expected.Text(key)) << key;
        }
        EXPECT_EQ(order.discount, Single(expected.discount));
        EXPECT_EQ(order.coupon, Single(expected.coupon));
        EXPECT_EQ(order.delivery, Single(expected.delivery));
        EXPECT_EQ(order.price, Single(expected.price));
        EXPECT_EQ(order.is_nowprinter, expected.is_nowprinter);
        EXPECT_EQ(order.invoice, expected.invoice);
        // The sizes must agree before the loop, which indexes both lists by the same position.
        ASSERT_EQ(order.order_item.size(), expected.order_item.size());
        for (std::size_t i = 0; i < order.order_item.size(); ++i) {
            EXPECT_EQ(order.order_item[i].food_name, expected.order_item[i].food_name);
            EXPECT_EQ(order.order_item[i].quantity, expected.order_item[i].quantity);
            EXPECT_EQ(order.order_item[i].barcode, expected.order_item[i].barcode);
        }
        ASSERT_EQ(order.order_field.size(), expected.order_field.size());
        for (std::size_t i = 0; i < order.order_field.size(); ++i) {
            EXPECT_EQ(order.order_field[i].name, expected.order_field[i].name);
            EXPECT_EQ(order.order_field[i].value, expected.order_field[i].value);
        }
        ASSERT_EQ(order.addservice.size(), expected.addservice.size());
        for (std::size_t i = 0; i < order.addservice.size(); ++i) {
            EXPECT_EQ(order.addservice[i].name, expected.addservice[i].name);
            EXPECT_EQ(order.addservice[i].value, expected.addservice[i].value);
        }
    }
    const auto requests = sim.requests().To("/waimaiorder/getorderdetail");
    // One request for each of the seven InitData calls, so a detail is neither fetched twice nor
    // skipped.
    ASSERT_EQ(requests.size(), 7u);
    // Copied by value, so the order does not depend on the list that List() returned.
    const vendorsim::Order first_open = sim.book().List(OrderState::kOpen).front();
    // With the signing fields removed the maps must be equal, which also rules out extra
    // parameters.
    EXPECT_EQ(CallerFields(requests.front()),
              (std::map<std::string, std::string>{{"id", first_open.Text("id")},
                                                  {"order_no", first_open.Text("order_no")}}));
    EXPECT_EQ(log.Count("parse response error!") + log.Count("json error!") +
                  log.Count("response failed! message:") + log.Count("网络请求出错"),
              0);
}

TEST_F(OrderFetch, IdAndOrderNoAreTakenFromTheAnswer) {
    AnswerWith("/waimaiorder/getorderdetail", ReadFileText(std::string(QV_TEST_DATA_DIR) + "/order_detail.json"));
    CWaimaiOrder order;
    // The order is asked for under an id and number that differ from those in the answer; the
    // answer's values must end up in the members.
    order.InitData("1", "NO-1");
    EXPECT_EQ(order.id, "880231");
    EXPECT_EQ(order.order_no, "WM202403181142070017");
    EXPECT_EQ(order.price, 19.989999771118164);
}

TEST_F(OrderFetch, UnreachableServerLeavesTheOrderEmpty) {
    // The order is copied out while the simulator is still running; its id and number are needed
    // after the stop.
    const vendorsim::Order open = sim.book().List(OrderState::kOpen).front();
    sim.Stop();
    CWaimaiOrder order;
    EXPECT_FALSE(order.InitData(open.Text("id"), open.Text("order_no")));

    EXPECT_EQ(order.id, "");
    EXPECT_EQ(order.customer_name, "");
    EXPECT_EQ(order.price, 0);
    EXPECT_TRUE(order.order_item.empty());
    const std::string text = log.Text();
    const auto network = text.find("网络请求出错");
    ASSERT_NE(network, std::string::npos) << text;
    // The search starts at the network error, so the parse error has to come after it: the answer
    // is still put through the reading when the request has failed.
    EXPECT_NE(text.find("parse response error!", network), std::string::npos) << text;
    EXPECT_EQ(log.Count("网络请求出错"), 1);
    EXPECT_EQ(log.Count("parse response error!"), 1);
}

TEST_F(OrderFetch, HtmlErrorPageLeavesTheOrderEmpty) {
    vendorsim::Fault fault;
    // The simulator answers this path with an HTTP 500 page, so there is a body, but not one that
    // parses as JSON.
    fault.answer = vendorsim::FaultAnswer::kHttp500;
    sim.faults().Set("/waimaiorder/getorderdetail", fault);
    CWaimaiOrder order;
    EXPECT_FALSE(order.InitData("1", "NO-1"));
    EXPECT_EQ(order.id, "");
    EXPECT_EQ(log.Count("parse response error!"), 1);
}

// A refusal still carrying a filled "data" is read, but is no fetched order.
TEST_F(OrderFetch, ARefusedAnswerWithDataIsReadButReportedAsFailed) {
    std::string body = ReadFileText(std::string(QV_TEST_DATA_DIR) + "/order_detail.json");
    const std::string ok = "\"errcode\": 0";
    // The spelling, including the space after the colon, must match the fixture; without this
    // check replace() would throw on a position of npos.
    ASSERT_NE(body.find(ok), std::string::npos);
    body.replace(body.find(ok), ok.size(), "\"errcode\": 7");
    AnswerWith("/waimaiorder/getorderdetail", body);
    CWaimaiOrder order;
    EXPECT_FALSE(order.InitData("1", "NO-1"));
    EXPECT_EQ(order.id, "880231");
    EXPECT_EQ(log.Count("response failed! message:"), 1);
}

}  // namespace
