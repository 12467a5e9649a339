/*
 * Checks the order and goods calls of the simulated vendor server against the order book behind
 * it. Tests pick an order from sim.book(), send a signed call and compare the JSON answer, the
 * book's new state or both with what they expect. Expected ids and totals come from the book and
 * not from constants, so the demo data can change as long as it keeps an order for the cases asked
 * for.
 */
#include <cstdlib>
#include <set>
#include <vector>

#include "sim_fixture.h"

namespace {

using vendorsim::Order;
using vendorsim::OrderState;

using OrderApiTest = VendorSimTest;

// The paging and detail tests need at least one order in each of these.
const OrderState kAllStates[] = {OrderState::kOpen,      OrderState::kConfirmed, OrderState::kDelivery,
                                 OrderState::kSucceeded, OrderState::kFailed,    OrderState::kCancelled,
                                 OrderState::kRefund};

std::vector<std::string> Ids(const std::vector<Order>& orders) {
    std::vector<std::string> ids;
    for (const Order& order : orders) ids.push_back(order.Text("id"));
    return ids;
}

// The first order of the list whose refund state is the one given.
Order FirstIn(const vendorsim::OrderBook& book, OrderState state, const std::string& refund_status = "0") {
    for (const Order& order : book.List(state)) {
        if (order.Text("refund_status") == refund_status) return order;
    }
    // A fatal assertion is not possible in a function returning a value, so the failure is
    // recorded and an empty order returned, with which the caller goes on.
    ADD_FAILURE() << "the demo shop has no such order";
    return {};
}

TEST_F(OrderApiTest, ListsPageTheirOrdersTwentyAtATimeWithTheTotalAsText) {
    const char* const kRowKeys[] = {"customer_name", "address",      "customer_phone", "price", "order_no",
                                    "init_date",     "is_selftake",  "delivery_date",  "restaurant_number", "id"};
    bool several_pages = false;
    for (OrderState state : kAllStates) {
        const std::string path = vendorsim::ListPath(state);
        SCOPED_TRACE(path);
        const std::vector<std::string> expected = Ids(sim.book().List(state));
        ASSERT_FALSE(expected.empty());
        // Without a list of more than 20 orders the loop would never see a full page followed by
        // more rows, so the test insists on one.
        several_pages = several_pages || expected.size() > 20;

        std::vector<std::string> seen;
        // Pages are read until an empty one: 45 orders would come as 20, 20, 5 and none. A page
        // past the end is therefore a normal answer with errcode 0, and its count is still the
        // total.
        for (int page = 1;; ++page) {
            const rapidjson::Document answer = CallSigned(path, {{"page", std::to_string(page)}});
            ASSERT_EQ(Errcode(answer), 0);
            const auto& data = answer["data"];
            ASSERT_TRUE(data["count"].IsString());
            EXPECT_EQ(data["count"].GetString(), std::to_string(expected.size()));
            const auto& rows = data["rows"].GetArray();
            if (rows.Empty()) break;
            EXPECT_LE(rows.Size(), 20u);
            for (const auto& row : rows) {
                for (const char* key : kRowKeys) {
                    ASSERT_TRUE(row.HasMember(key) && row[key].IsString()) << key;
                }
                // The member is present in the refund list and absent from the others.
                EXPECT_EQ(row.HasMember("refund_status"), state == OrderState::kRefund);
                seen.push_back(row["id"].GetString());
            }
        }
        // Equal in order as well as content, so nothing is skipped or repeated where pages meet.
        EXPECT_EQ(seen, expected);
    }
    EXPECT_TRUE(several_pages);
}

TEST_F(OrderApiTest, DetailAnswersEveryMemberWithItsJsonType) {
    // kNumber accepts whole and fractional JSON numbers, kInteger just those that fit an int.
    enum Kind { kText, kNumber, kInteger };
    const std::vector<std::pair<const char*, Kind>> kMembers = {
        {"id", kText}, {"shop_id", kText}, {"restaurant_number", kText}, {"customer_id", kText},
        {"customer_name", kText}, {"phone", kText}, {"address", kText}, {"memo", kText}, {"pay_type", kText},
        {"promotion", kText}, {"is_member_discount", kText}, {"member_discount", kText}, {"discount", kNumber},
        {"coupon", kNumber}, {"delivery", kNumber}, {"price", kNumber}, {"order_date", kText},
        {"order_fields", kText}, {"order_status", kText}, {"courier_id", kText}, {"is_selftake", kText},
        {"is_dabao", kText}, {"dabao_money", kText}, {"phone_customer_id", kText}, {"order_num", kText},
        {"from_type", kText}, {"is_refund", kText}, {"refund_status", kText}, {"is_pickup", kText},
        {"pickup_time", kText}, {"verify_time", kText}, {"verify_user", kText}, {"refund_failed_reason", kText},
        {"refund_time", kText}, {"failed_reason", kText}, {"configmemo", kText}, {"courier_type", kText},
        {"courier_name", kText}, {"courier_phone", kText}, {"receiver_lng", kText}, {"receiver_lat", kText},
        {"reduction_value", kText}, {"price_moling", kText}, {"price_plus", kText}, {"discount_price", kText},
        {"order_no", kText}, {"is_firstcut", kText}, {"firstcut_value", kText}, {"goods_coupon_value", kText},
        {"take_food_code", kText}, {"need_to_refund", kText}, {"is_nowprinter", kInteger}, {"shop_name", kText},
        {"longitude", kText}, {"latitude", kText}, {"open_selftake", kText}, {"invitetimetimerange", kText},
        {"machine_qrcode_open", kText}, {"machine_qrcode_url", kText}, {"machine_qrcode_title", kText},
        {"delivery_date", kText}, {"head_picture", kText}, {"courier", kText}, {"delivertime", kText},
        {"customer_order_total", kText}, {"invoice", kInteger}, {"invoice_type", kText}, {"tax_payer_id", kText},
    };
    const char* const kItemKeys[] = {"id",        "food_name",     "item_price", "quantity",
                                     "type_id",   "foodpackage_id", "is_foodpackage", "food_unit",
                                     "order_item_id", "food_id",   "barcode"};
    ASSERT_EQ(kMembers.size(), 68u);
    // Collected so that each item's type_id can be checked against the book's categories.
    std::set<std::string> type_ids;
    for (const auto& type : sim.book().GoodsTypes()) type_ids.insert(type.type_id);

    for (OrderState state : kAllStates) {
        const Order order = sim.book().List(state).front();
        SCOPED_TRACE(order.Text("id"));
        const rapidjson::Document answer =
            CallSigned("/waimaiorder/getorderdetail", {{"id", order.Text("id")}, {"order_no", order.Text("order_no")}});
        ASSERT_EQ(Errcode(answer), 0);
        const auto& data = answer["data"];
        // The 68 members of the table and the three arrays order_item, order_field and addservice
        // make 71. An added member fails here until the table and the numbers follow.
        ASSERT_EQ(data.MemberCount(), 71u);
        for (const auto& [key, kind] : kMembers) {
            ASSERT_TRUE(data.HasMember(key)) << key;
            const auto& value = data[key];
            EXPECT_TRUE(kind == kText ? value.IsString() : kind == kNumber ? value.IsNumber() : value.IsInt()) << key;
        }
        EXPECT_EQ(std::string(data["order_no"].GetString()), order.Text("order_no"));
        EXPECT_DOUBLE_EQ(data["price"].GetDouble(), order.price);
        ASSERT_FALSE(data["order_item"].Empty());
        for (const auto& item : data["order_item"].GetArray()) {
            for (const char* key : kItemKeys) {
                ASSERT_TRUE(item.HasMember(key) && item[key].IsString()) << key;
            }
            EXPECT_EQ(type_ids.count(item["type_id"].GetString()), 1u);
        }
        // Either list may be empty; if not, its entries are pairs of texts.
        for (const char* list : {"order_field", "addservice"}) {
            for (const auto& field : data[list].GetArray()) {
                EXPECT_TRUE(field["name"].IsString() && field["value"].IsString()) << list;
            }
        }
    }
}

TEST_F(OrderApiTest, DetailRefusesUnknownOrdersAndMismatchedNumbers) {
    const Order order = sim.book().List(OrderState::kOpen).front();

    // Id and number must belong together: each call has one half right and the other wrong.
    EXPECT_EQ(Errcode(CallSigned("/waimaiorder/getorderdetail", {{"id", "1"}, {"order_no", order.Text("order_no")}})), 1);
    EXPECT_EQ(Errcode(CallSigned("/waimaiorder/getorderdetail", {{"id", order.Text("id")}, {"order_no", "1"}})), 1);
}

TEST_F(OrderApiTest, DemoShopHasTheCasesTheClientShows) {
    std::set<std::string> refund_states;
    bool selftake = false, delivery = false, services = false, fields = false, courier = false;
    for (OrderState state : kAllStates) {
        for (const Order& order : sim.book().List(state)) {
            refund_states.insert(order.Text("refund_status"));
            EXPECT_EQ(order.Text("order_status"), vendorsim::StatusText(state));
            if (order.Text("is_selftake") == "1") {
                selftake = true;
                EXPECT_FALSE(order.Text("take_food_code").empty());
            } else {
                delivery = true;
            }
            services = services || !order.addservice.empty();
            fields = fields || order.order_field.size() >= 2;
            // atoi turns an empty or non-numeric text into 0, which counts as no courier.
            courier = courier || std::atoi(order.Text("courier_id").c_str()) >= 1;
        }
    }
    // The set is compared as a whole, so a missing refund state fails as much as an unexpected
    // one.
    EXPECT_EQ(refund_states, (std::set<std::string>{"0", "1", "2", "3", "4", "5"}));
    EXPECT_TRUE(selftake && delivery && services && fields && courier);
}

TEST_F(OrderApiTest, ActionsMoveOrdersBetweenListsOnceAndOnlyFromTheirState) {
    // One allowed move: the call, the name of its id parameter, and state and refund state before
    // and after. The refund calls name the parameter order_id, the others id.
    struct Case {
        const char* path;
        const char* id_name;
        OrderState from;
        const char* refund_before;
        OrderState to;
        const char* refund_after;
    };
    // Rows run on the same book, each on the first matching order its predecessors left. Agreeing
    // to a refund works from refund states 1 and 5 and gives 2 in the failed list; refusing works
    // from 1, gives 3 and leaves the order among the refunds.
    const Case cases[] = {
        {"/waimaiorder/orderconfirm", "id", OrderState::kOpen, "0", OrderState::kConfirmed, "0"},
        {"/waimaiorder/ordersucceeded", "id", OrderState::kConfirmed, "0", OrderState::kSucceeded, "0"},
        {"/waimaiorder/ordersucceeded", "id", OrderState::kDelivery, "0", OrderState::kSucceeded, "0"},
        {"/waimaiorder/orderfail", "id", OrderState::kOpen, "0", OrderState::kFailed, "0"},
        {"/waimaiorder/agreerefund", "order_id", OrderState::kRefund, "1", OrderState::kFailed, "2"},
        {"/waimaiorder/agreerefund", "order_id", OrderState::kRefund, "5", OrderState::kFailed, "2"},
        {"/waimaiorder/disagreerefund", "order_id", OrderState::kRefund, "1", OrderState::kRefund, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " from refund state " + c.refund_before);
        const std::string id = FirstIn(sim.book(), c.from, c.refund_before).Text("id");
        const std::size_t from_before = sim.book().Count(c.from);
        const std::size_t to_before = sim.book().Count(c.to);

        ASSERT_EQ(Errcode(CallSigned(c.path, {{c.id_name, id}})), 0);

        const Order after = *sim.book().Find(id);
        EXPECT_EQ(after.state, c.to);
        EXPECT_EQ(after.Text("order_status"), vendorsim::StatusText(c.to));
        EXPECT_EQ(after.Text("refund_status"), c.refund_after);
        // A refused refund stays in its list, where the counts would not change.
        if (c.from != c.to) {
            EXPECT_EQ(sim.book().Count(c.from), from_before - 1);
            EXPECT_EQ(sim.book().Count(c.to), to_before + 1);
        }
        // The first page is enough: a moved order must appear there however long its new list has
        // grown.
        const rapidjson::Document list = CallSigned(vendorsim::ListPath(c.to), {{"page", "1"}});
        bool listed = false;
        for (const auto& row : list["data"]["rows"].GetArray()) listed = listed || row["id"].GetString() == id;
        EXPECT_TRUE(listed) << "the moved order is on the first page of its new list";

        // The order has left the state the call starts from; after a refused refund it is the
        // refund state, now 3, that rules the call out.
        EXPECT_EQ(Errcode(CallSigned(c.path, {{c.id_name, id}})), 1) << "the same action twice";
    }
}

TEST_F(OrderApiTest, FailKeepsTheReasonAsSent) {
    const std::string id = FirstIn(sim.book(), OrderState::kConfirmed).Text("id");
    // These bytes are not valid UTF-8, so a conversion or check on the way to the book would show
    // up as a changed or refused reason.
    const std::string gbk_reason = "windows\xca\xd5\xd2\xf8\xbb\xfa\xb2\xe2\xca\xd4";

    ASSERT_EQ(Errcode(CallSigned("/waimaiorder/orderfail", {{"id", id}, {"failed_reason", gbk_reason}})), 0);

    EXPECT_EQ(sim.book().Find(id)->Text("failed_reason"), gbk_reason);
}

TEST_F(OrderApiTest, ActionsRefuseUnknownOrdersAndOrdersInAnotherState) {
    struct Case {
        const char* path;
        const char* id_name;
        std::string id;
    };
    // Apart from the unknown id, the orders exist and fail for their state, with one exception:
    // the second agreerefund row uses an order that could be agreed to, but names the parameter id
    // where order_id is needed. Refund state 5 can be agreed to, yet not refused.
    const Case cases[] = {
        {"/waimaiorder/orderconfirm", "id", "999999"},
        {"/waimaiorder/orderconfirm", "id", FirstIn(sim.book(), OrderState::kSucceeded).Text("id")},
        {"/waimaiorder/ordersucceeded", "id", FirstIn(sim.book(), OrderState::kOpen).Text("id")},
        {"/waimaiorder/orderfail", "id", FirstIn(sim.book(), OrderState::kCancelled).Text("id")},
        {"/waimaiorder/agreerefund", "order_id", FirstIn(sim.book(), OrderState::kRefund, "3").Text("id")},
        {"/waimaiorder/agreerefund", "id", FirstIn(sim.book(), OrderState::kRefund, "1").Text("id")},
        {"/waimaiorder/disagreerefund", "order_id", FirstIn(sim.book(), OrderState::kRefund, "5").Text("id")},
        {"/waimaiorder/disagreerefund", "order_id", FirstIn(sim.book(), OrderState::kOpen).Text("id")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.id_name + "=" + c.id);
        const auto before = sim.book().Find(c.id);

        const rapidjson::Document answer = CallSigned(c.path, {{c.id_name, c.id}});

        EXPECT_EQ(Errcode(answer), 1);
        EXPECT_STRNE(answer["errmsg"].GetString(), "");
        // The unknown id has no order to compare.
        if (before) {
            EXPECT_EQ(sim.book().Find(c.id)->state, before->state);
            EXPECT_EQ(sim.book().Find(c.id)->Text("refund_status"), before->Text("refund_status"));
        }
    }
}

TEST_F(OrderApiTest, GoodsCategoriesAnswerTheBooksCategories) {
    // Replaces the demo categories, since the answer must hold exactly these two, in this order.
    sim.book().SetGoodsTypes({{"12", "凉菜"}, {"15", "饮品"}});

    const rapidjson::Document answer = CallSigned("/goodstype/getgoodstypelist");

    ASSERT_EQ(Errcode(answer), 0);
    const auto& types = answer["data"]["goods_types"];
    ASSERT_EQ(types.Size(), 2u);
    EXPECT_STREQ(types[0]["type_id"].GetString(), "12");
    EXPECT_STREQ(types[0]["name"].GetString(), "凉菜");
    EXPECT_STREQ(types[1]["type_id"].GetString(), "15");
}

}  // namespace
