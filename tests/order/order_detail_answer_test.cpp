/*
 * Checks how ReadOrderDetailAnswer turns the JSON text of an order detail answer into a
 * CWaimaiOrder, without any server. The starting point is a stored fixture answer, taken as it
 * stands or parsed, edited in its "data" object by a lambda and written back to text. Read then
 * passes the text to a new order, and the tests compare the order's members either with the same
 * JSON through the kTextMembers table or with literals that match the fixture, so a change to the
 * fixture must be followed here.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <utility>
#include <vector>

#include "api/cwaimaiorder.h"
#include "api/orderdetailanswer.h"
#include "order/order_members.h"
#include "support/log_capture.h"
#include "support/temp_base_dir.h"

namespace {

std::string Fixture() { return ReadFileText(std::string(QV_TEST_DATA_DIR) + "/order_detail.json"); }

// The returned std::string copies the text before the local buffer is destroyed. Reading the
// buffer as a C string loses nothing, since the writer escapes a NUL inside a JSON string.
std::string Write(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The fixture answer with `change` applied to its "data" object.
template <typename Change>
std::string FixtureWith(Change change) {
    rapidjson::Document doc;
    doc.Parse(Fixture().c_str());
    // The allocator goes along because adding elements to a rapidjson array takes memory from the
    // document that owns it. The key must exist, as operator[] does not insert one.
    change(doc["data"], doc.GetAllocator());
    return Write(doc);
}

// Starts from a new order every time, so a member the reading leaves alone shows its start value
// and not something from an earlier answer.
CWaimaiOrder Read(const std::string& answer) {
    CWaimaiOrder order;
    ReadOrderDetailAnswer(answer, order);
    return order;
}

TEST(OrderDetailAnswer, FullAnswerFillsEveryMemberFromItsKey) {
    // Constructed before the order is read, so that the check for an empty log at the end covers
    // the whole reading.
    LogCapture log;
    rapidjson::Document expected;
    expected.Parse(Fixture().c_str());
    ASSERT_FALSE(expected.HasParseError());
    const rapidjson::Value& data = expected["data"];

    const CWaimaiOrder order = Read(Fixture());
    // Each table entry pairs a JSON key with a pointer to a member, so order.*member is the field
    // that has to hold the text found under that key.
    for (const auto& [key, member] : kTextMembers) {
        EXPECT_EQ(order.*member, data[key].GetString()) << key;
    }
    EXPECT_EQ(order.order_fields, "餐具份数:2");
    EXPECT_EQ(order.discount, 8.5);
    // This is 12.34 rounded to single precision and widened back to double, and 19.99 below is
    // treated the same way. Exact comparison works because the rounding is part of the expected
    // value.
    EXPECT_EQ(order.coupon, 12.34000015258789);
    EXPECT_EQ(order.delivery, 5.0);
    EXPECT_EQ(order.price, 19.989999771118164);
    EXPECT_EQ(order.is_nowprinter, 1);
    EXPECT_EQ(order.invoice, 2);

    // An ASSERT, since the lines below index up to element 2 and must not run on a shorter list.
    ASSERT_EQ(order.order_item.size(), 3u);
    const CWaimaiOrderItem& set_meal = order.order_item[2];
    EXPECT_EQ(order.order_item[0].food_name, "红烧牛肉面");
    EXPECT_EQ(order.order_item[1].food_name, "凉拌黄瓜");
    EXPECT_EQ(set_meal.id, "3");
    EXPECT_EQ(set_meal.food_name, "双人套餐");
    EXPECT_EQ(set_meal.item_price, "45.00");
    EXPECT_EQ(set_meal.quantity, "1");
    EXPECT_EQ(set_meal.type_id, "13");
    EXPECT_EQ(set_meal.foodpackage_id, "77");
    EXPECT_EQ(set_meal.is_foodpackage, "1");
    EXPECT_EQ(set_meal.food_unit, "套");
    EXPECT_EQ(set_meal.order_item_id, "9003");
    EXPECT_EQ(set_meal.food_id, "303");
    EXPECT_EQ(set_meal.barcode, "6901234567891");
    ASSERT_EQ(order.order_field.size(), 2u);
    EXPECT_EQ(order.order_field[0].name, "发票抬头");
    EXPECT_EQ(order.order_field[1].value, "2人");
    ASSERT_EQ(order.addservice.size(), 2u);
    EXPECT_EQ(order.addservice[0].name, "包装费");
    EXPECT_EQ(order.addservice[1].name, "夜间配送费");
    EXPECT_EQ(order.addservice[1].value, "2.50");

    // A complete, accepted answer adds no line of its own.
    EXPECT_EQ(log.Text(), "");
}

// Realistic values repeat ("0", "1"), so swapped keys would hide; here each
// text member is sent its own key as value.
TEST(OrderDetailAnswer, NoTwoTextMembersShareAKey) {
    const CWaimaiOrder order = Read(FixtureWith([](rapidjson::Value& data, auto& alloc) {
        for (const auto& entry : kTextMembers) {
            // StringRef keeps a pointer and copies nothing. That is enough here because the key
            // table outlives the document, which is written to text before FixtureWith returns.
            data[entry.first].SetString(rapidjson::StringRef(entry.first));
        }
    }));
    for (const auto& [key, member] : kTextMembers) {
        EXPECT_EQ(order.*member, key);
    }
}

TEST(OrderDetailAnswer, EmptyArraysGiveEmptyListsAndScalarsStillSet) {
    const CWaimaiOrder order = Read(FixtureWith([](rapidjson::Value& data, auto& alloc) {
        // SetArray leaves the key in place with an array of no elements, which is a different
        // input from a removed key.
        data["order_item"].SetArray();
        data["order_field"].SetArray();
        data["addservice"].SetArray();
    }));
    EXPECT_TRUE(order.order_item.empty());
    EXPECT_TRUE(order.order_field.empty());
    EXPECT_TRUE(order.addservice.empty());
    EXPECT_EQ(order.id, "880231");
    EXPECT_EQ(order.tax_payer_id, "91330106MA2GXXXX1K");
    EXPECT_EQ(order.invoice, 2);
}

// The two look-alike keys: "order_fields" is a text, "order_field" the list.
TEST(OrderDetailAnswer, OrderFieldsTextAndOrderFieldListAreDistinct) {
    const CWaimaiOrder order = Read(FixtureWith([](rapidjson::Value& data, auto& alloc) {
        data.RemoveMember("order_field");
    }));
    EXPECT_EQ(order.order_fields, "餐具份数:2");
    EXPECT_TRUE(order.order_field.empty());

    // The reverse case: with the text gone, the list must still come through with its two entries,
    // so neither key stands in for the other.
    const CWaimaiOrder without_text = Read(FixtureWith([](rapidjson::Value& data, auto& alloc) {
        data.RemoveMember("order_fields");
    }));
    EXPECT_EQ(without_text.order_fields, "");
    EXPECT_EQ(without_text.order_field.size(), 2u);
}

TEST(OrderDetailAnswer, ListElementsThatAreNoObjectsAreLeftOut) {
    const CWaimaiOrder order = Read(FixtureWith([](rapidjson::Value& data, auto& alloc) {
        // The number becomes a fourth element behind three objects, so a size of 3 below shows
        // that it was skipped and that the objects before it kept their places.
        data["order_item"].PushBack(7, alloc);
        data["order_field"].PushBack(rapidjson::Value(rapidjson::kNullType), alloc);
        data["addservice"].SetObject();
    }));
    ASSERT_EQ(order.order_item.size(), 3u);
    EXPECT_EQ(order.order_item[2].food_name, "双人套餐");
    EXPECT_EQ(order.order_field.size(), 2u);
    EXPECT_TRUE(order.addservice.empty());
}

}  // namespace
