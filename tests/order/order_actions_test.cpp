/*
 * Runs the order actions of CWaimaiOrder against the vendor simulator and checks both ends of each
 * call: the request received and the order's new state on one side, the returned bool and the log
 * on the other. One table goes through the actions with a willing server, another through the
 * shapes an answer can take, and two single tests cover a refusal and a stopped server. Simulator
 * and captured log come from the fixture and last for a whole test, so table rows clear the
 * requests or compare log counts before and after.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/cwaimaiorder.h"
#include "order/order_sim_fixture.h"

namespace {

using vendorsim::OrderState;
using Fields = std::map<std::string, std::string>;

// Finds orders in the simulator's demo shop, so tests need no fixed ids.
class OrderActions : public OrderSimTest {
protected:
    // An order of this list whose refund state is `refund_status`.
    vendorsim::Order Pick(OrderState state, const std::string& refund_status = "0") {
        // The first match is returned as a copy, which keeps showing the order as it was before
        // the action.
        for (const vendorsim::Order& order : sim.book().List(state)) {
            if (order.Text("refund_status") == refund_status) return order;
        }
        // ADD_FAILURE marks the test as failed but does not end it; the caller goes on with an
        // empty order.
        ADD_FAILURE() << "no such order in the demo shop";
        return {};
    }
};

// One action: the order to start from, the request it should send and where the order should end
// up. act and sent take the id as a parameter because it is known only once an order has been
// picked.
struct ActionCase {
    const char* name;
    OrderState from;
    const char* refund_status;
    const char* path;
    std::function<bool(CWaimaiOrder&, const std::string& id)> act;
    std::function<Fields(const std::string& id)> sent;
    OrderState to;
    const char* refund_status_after;
    const char* failed_reason_after = nullptr;  // null: not looked at
};

TEST_F(OrderActions, EachActionPostsItsPathAndParametersAndMovesTheOrder) {
    // The refund actions name their parameter order_id, the others id. Agreeing ends the order as
    // failed with refund status 2, while disagreeing leaves it in the refund list with 3. Rows
    // share one simulator, so the order confirmed by the first row is among those the fail row can
    // pick from.
    const std::vector<ActionCase> cases = {
        {"confirm", OrderState::kOpen, "0", "/waimaiorder/orderconfirm",
         [](CWaimaiOrder& o, const std::string& id) { return o.ConfirmeOrder(id); },
         [](const std::string& id) { return Fields{{"id", id}}; }, OrderState::kConfirmed, "0"},
        {"success", OrderState::kDelivery, "0", "/waimaiorder/ordersucceeded",
         [](CWaimaiOrder& o, const std::string& id) { return o.SuccessOrder(id); },
         [](const std::string& id) { return Fields{{"id", id}}; }, OrderState::kSucceeded, "0"},
        {"fail", OrderState::kConfirmed, "0", "/waimaiorder/orderfail",
         [](CWaimaiOrder& o, const std::string& id) { return o.FailOrder(id, "骑手未到店"); },
         [](const std::string& id) { return Fields{{"id", id}, {"failed_reason", "骑手未到店"}}; },
         OrderState::kFailed, "0", "骑手未到店"},
        {"agree refund", OrderState::kRefund, "5", "/waimaiorder/agreerefund",
         [](CWaimaiOrder& o, const std::string& id) { return o.AgreeRefund(id); },
         [](const std::string& id) { return Fields{{"order_id", id}}; }, OrderState::kFailed, "2"},
        {"disagree refund", OrderState::kRefund, "1", "/waimaiorder/disagreerefund",
         [](CWaimaiOrder& o, const std::string& id) { return o.DisagreeRefund(id); },
         [](const std::string& id) { return Fields{{"order_id", id}}; }, OrderState::kRefund, "3"},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const vendorsim::Order before = Pick(c.from, c.refund_status);
        const std::string id = before.Text("id");
        // If both numbers were equal, a client that sent order_no in place of id would pass
        // unnoticed.
        ASSERT_NE(id, before.Text("order_no"));
        sim.requests().Clear();

        // A new object that never loaded the order: the id passed in has to be enough.
        CWaimaiOrder order;
        EXPECT_TRUE(c.act(order, id));

        const auto requests = sim.requests().All();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, c.path);
        // The whole map is compared, so an extra or misnamed parameter fails just like a missing
        // one.
        EXPECT_EQ(CallerFields(requests[0]), c.sent(id));
        // Looked up again by id, since the action may have moved the order to another list.
        const auto after = sim.book().Find(id);
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->state, c.to);
        EXPECT_EQ(after->Text("refund_status"), c.refund_status_after);
        if (c.failed_reason_after != nullptr) {
            EXPECT_EQ(after->Text("failed_reason"), c.failed_reason_after);
        }
    }
    // Counted over all rows: an accepted action writes none of the three lines.
    EXPECT_EQ(log.Count("response failed! message:") + log.Count("json error!") + log.Count("parse response error!"), 0);
}

TEST_F(OrderActions, ServerRefusalIsFalseAndLogsItsMessage) {
    // A completed order can no longer be confirmed. The server's refusal must leave its state
    // alone and reach the log once, in the server's own words.
    const vendorsim::Order done = Pick(OrderState::kSucceeded);
    CWaimaiOrder order;
    EXPECT_FALSE(order.ConfirmeOrder(done.Text("id")));
    EXPECT_EQ(sim.book().Find(done.Text("id"))->state, OrderState::kSucceeded);
    EXPECT_EQ(log.Count("response failed! message:订单当前状态不能执行该操作"), 1);
}

// body is used with FaultAnswer::kBody; rows with another answer leave it empty.
struct AnswerCase {
    const char* name;
    vendorsim::FaultAnswer answer;
    const char* body;
    bool accepted;
    const char* log_line;  // the one line the action writes, or null
};

TEST_F(OrderActions, AnswerChecks) {
    using vendorsim::FaultAnswer;
    // Success takes a numeric errcode of 0, a text errmsg and a data member, which may even be
    // null. A nonzero errcode of either sign is a refusal and logs errmsg; a missing or wrongly
    // typed member is a json error; text that is no JSON at all is a parse error.
    const std::vector<AnswerCase> cases = {
        {"accepted, empty data", FaultAnswer::kBody, R"({"errcode":0,"errmsg":"","data":{}})", true, nullptr},
        {"accepted, data null", FaultAnswer::kBody, R"({"errcode":0,"errmsg":"","data":null})", true, nullptr},
        {"refused", FaultAnswer::kBody, R"({"errcode":1,"errmsg":"订单已被处理","data":{}})", false,
         "response failed! message:订单已被处理"},
        {"refused, negative", FaultAnswer::kBody, R"({"errcode":-2,"errmsg":"签名错误","data":[]})", false,
         "response failed! message:签名错误"},
        {"no data", FaultAnswer::kBody, R"({"errcode":0,"errmsg":""})", false, "json error!"},
        {"no errmsg", FaultAnswer::kBody, R"({"errcode":0,"data":{}})", false, "json error!"},
        {"errcode as text", FaultAnswer::kBody, R"({"errcode":"0","errmsg":"","data":{}})", false, "json error!"},
        {"errcode null", FaultAnswer::kBody, R"({"errcode":null,"errmsg":"","data":{}})", false, "json error!"},
        {"errmsg a number", FaultAnswer::kBody, R"({"errcode":0,"errmsg":0,"data":{}})", false, "json error!"},
        {"array root", FaultAnswer::kJsonArray, "", false, "json error!"},
        {"not JSON", FaultAnswer::kBody, "OK", false, "parse response error!"},
        {"empty body", FaultAnswer::kBody, "", false, "parse response error!"},
        {"HTTP 500 page", FaultAnswer::kHttp500, "", false, "parse response error!"},
    };
    const std::vector<std::string> kLines = {"response failed! message:", "json error!", "parse response error!"};
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        vendorsim::Fault fault;
        fault.answer = c.answer;
        fault.body = c.body;
        sim.faults().Set(vendorsim::FaultPlan::kAllPaths, fault);
        // The log grows across rows, and "json error!" alone is expected from six of them, so each
        // row is judged by the increase.
        std::map<std::string, int> before;
        for (const std::string& line : kLines) before[line] = log.Count(line);

        CWaimaiOrder order;
        // No order 4242 is needed, because the planned answer is sent whatever the id.
        EXPECT_EQ(order.SuccessOrder("4242"), c.accepted);

        for (const std::string& line : kLines) {
            // True when log_line begins with this prefix. The other two prefixes must then stay
            // unchanged, and with a null log_line all three must.
            const bool written = c.log_line != nullptr && std::string(c.log_line).rfind(line, 0) == 0;
            EXPECT_EQ(log.Count(line) - before[line], written ? 1 : 0) << line;
        }
        if (c.log_line != nullptr) {
            // The prefix count cannot tell which message was logged, so the full text is looked
            // for as well.
            EXPECT_GE(log.Count(c.log_line), 1) << c.log_line;
        }
    }
}

TEST_F(OrderActions, UnreachableServerIsFalseWithOneParseLine) {
    // The id is picked before the stop, so only the action meets a dead server. No answer then
    // counts like an empty body: one parse line and nothing else.
    const std::string id = Pick(OrderState::kOpen).Text("id");
    sim.Stop();
    CWaimaiOrder order;
    EXPECT_FALSE(order.ConfirmeOrder(id));
    EXPECT_EQ(log.Count("parse response error!"), 1);
    EXPECT_EQ(log.Count("json error!"), 0);
    EXPECT_EQ(log.Count("网络请求出错"), 0);
}

}  // namespace
