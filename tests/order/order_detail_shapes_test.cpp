/*
 * Feeds ReadOrderDetailAnswer values of the wrong type, range or structure and checks what the
 * order holds afterwards. The single-value tests swap one key of the fixture's "data" through
 * AnswerWith, wrap the result in an accepted envelope and look at one member. BrokenAnswers
 * instead damages the envelope or the whole body and also compares the log lines, in order.
 * Throughout, a value that cannot be used leaves its member at the start value, while usable
 * neighbours are still read.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

#include "api/cwaimaiorder.h"
#include "api/orderdetailanswer.h"
#include "support/log_capture.h"
#include "support/temp_base_dir.h"

namespace {

// Gives only the inner "data" object as text, so that the tests can place it in envelopes of their
// own.
std::string FixtureData() {
    rapidjson::Document doc;
    doc.Parse(ReadFileText(std::string(QV_TEST_DATA_DIR) + "/order_detail.json").c_str());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc["data"].Accept(writer);
    return buffer.GetString();
}

// The fixture's "data" with the value of `key` replaced by the JSON `literal`.
std::string AnswerWith(const char* key, const std::string& literal) {
    rapidjson::Document data;
    data.Parse(FixtureData().c_str());
    // Sharing the allocator of `data` puts the parsed value in the same memory pool, so it can be
    // moved into the tree below without a deep copy and without depending on a second document's
    // lifetime.
    rapidjson::Document value(&data.GetAllocator());
    value.Parse(literal.c_str());
    EXPECT_FALSE(value.HasParseError()) << literal;
    // The key must already be in the fixture, because rapidjson's operator[] does not add a
    // missing member.
    data[key] = value.Move();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    data.Accept(writer);
    // errcode 0 with a text errmsg is the accepted form, so only the replaced value can make a
    // difference to the order.
    return std::string(R"({"errcode":0,"errmsg":"","data":)") + buffer.GetString() + "}";
}

CWaimaiOrder Read(const std::string& answer) {
    CWaimaiOrder order;
    ReadOrderDetailAnswer(answer, order);
    return order;
}

// Builds arrays inside arrays: Nested(2, "1") gives [[1]], and without an inner text the innermost
// array is empty.
std::string Nested(int depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Counts line ends, so a last line without a newline would not be counted.
int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// `literal` is raw JSON, so the quotes of a text belong to it: 5 is a number and "5" in quotes a
// string. `expected` is the double left after rounding to single precision.
struct NumberCase {
    const char* literal;
    double expected;
};

// Amounts: any JSON number through single precision; a text is read only
// when it is a whole decimal number; everything else keeps the start value.
TEST(OrderDetailShapes, AmountShapes) {
    // 3.0e38 still fits below the largest float, about 3.4e38, and comes back as the nearest
    // float; 1e39 does not fit and gives 0, as a number and as a text alike. Among the texts, a
    // leading or trailing space, a plus sign, trailing letters or a hex prefix is enough to have
    // the whole text refused, so "12abc" gives 0 and not 12.
    const std::vector<NumberCase> cases = {
        {"5", 5.0},
        {"12.34", 12.34000015258789},
        {"19.99", 19.989999771118164},
        {"-3.5", -3.5},
        {"0", 0.0},
        {"3.0e38", 3.0000000054977558e38},
        {"1e39", 0},  // beyond single precision
        {R"("7.50")", 7.5},
        {R"("12.34")", 12.34000015258789},
        {R"("-2")", -2.0},
        {R"("12abc")", 0},
        {R"(" 5")", 0},
        {R"("5 ")", 0},
        {R"("+5")", 0},
        {R"("inf")", 0},
        {R"("nan")", 0},
        {R"("0x10")", 0},
        {R"("1e39")", 0},
        {R"("")", 0},
        {"null", 0},
        {"true", 0},
        {"[5]", 0},
        {R"({"value":5})", 0},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(Read(AnswerWith("delivery", c.literal)).delivery, c.expected) << c.literal;
    }
}

struct IntegerCase {
    const char* literal;
    int expected;
};

TEST(OrderDetailShapes, IntegerShapes) {
    // 2147483647 is the largest 32-bit int; one more gives 0 instead of wrapping to a negative
    // number. 1.0 is refused although its value is whole, because JSON text with a decimal point
    // is parsed as a real number, and the same spelling inside a string is refused too.
    const std::vector<IntegerCase> cases = {
        {"1", 1},
        {"-7", -7},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"1.5", 0},
        {"1.0", 0},
        {R"("3")", 3},
        {R"("-3")", -3},
        {R"("3000000000")", 0},
        {R"("1.0")", 0},
        {R"("")", 0},
        {"null", 0},
        {"false", 0},
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(Read(AnswerWith("invoice", c.literal)).invoice, c.expected) << c.literal;
    }
}

// Texts are taken only from JSON strings; no other type is turned into text.
TEST(OrderDetailShapes, TextShapes) {
    for (const char* literal : {"17", "17.5", "null", "true", "[\"17\"]", "{}"}) {
        const CWaimaiOrder order = Read(AnswerWith("restaurant_number", literal));
        EXPECT_EQ(order.restaurant_number, "") << literal;
        // A text next to the replaced one must still be read, so one bad value does not stop the
        // rest.
        EXPECT_EQ(order.shop_name, "老街牛肉面（文三路店）") << literal;
    }
    EXPECT_EQ(Read(AnswerWith("restaurant_number", R"("")")).restaurant_number, "");
    // Bytes after an escaped NUL are kept.
    EXPECT_EQ(Read(AnswerWith("memo", R"("a\u0000b")")).memo, std::string("a\0b", 3));
}

TEST(OrderDetailShapes, ListShapes) {
    // A null, a single object and a text in place of the array all give an empty list; a lone
    // object is not taken as a list of one.
    EXPECT_TRUE(Read(AnswerWith("order_item", "null")).order_item.empty());
    EXPECT_TRUE(Read(AnswerWith("order_item", R"({"food_name":"面"})")).order_item.empty());
    EXPECT_TRUE(Read(AnswerWith("addservice", R"("包装费")")).addservice.empty());

    // Of four elements the two objects remain, so the last one moves from index 3 to index 1. An
    // object stays in the list even if one of its values has the wrong type: the numeric food_name
    // becomes empty while the quantity beside it is kept.
    const CWaimaiOrder order =
        Read(AnswerWith("order_item", R"([{"food_name":5,"quantity":"2"}, 7, null, {"food_name":"馄饨"}])"));
    ASSERT_EQ(order.order_item.size(), 2u);
    EXPECT_EQ(order.order_item[0].food_name, "");
    EXPECT_EQ(order.order_item[0].quantity, "2");
    EXPECT_EQ(order.order_item[1].food_name, "馄饨");

    // A value that is absent and one that is an array end the same way, as an empty text in an
    // entry that is still listed.
    const CWaimaiOrder fields = Read(AnswerWith("order_field", R"([{"name":"人数"},{"value":["2"]}])"));
    ASSERT_EQ(fields.order_field.size(), 2u);
    EXPECT_EQ(fields.order_field[0].name, "人数");
    EXPECT_EQ(fields.order_field[0].value, "");
    EXPECT_EQ(fields.order_field[1].value, "");
}

TEST(OrderDetailShapes, MissingKeysKeepStartValues) {
    rapidjson::Document data;
    data.Parse(FixtureData().c_str());
    // The keys are taken out altogether, not set to null, and cover a text, an amount, an integer
    // and a list.
    for (const char* key : {"id", "price", "invoice", "order_item"}) {
        data.RemoveMember(key);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    data.Accept(writer);
    const CWaimaiOrder order = Read(std::string(R"({"errcode":0,"errmsg":"","data":)") + buffer.GetString() + "}");
    EXPECT_EQ(order.id, "");
    EXPECT_EQ(order.price, 0);
    EXPECT_EQ(order.invoice, 0);
    EXPECT_TRUE(order.order_item.empty());
    EXPECT_EQ(order.order_no, "WM202403181142070017");
}

// One damaged answer with the log lines and the order it must lead to. A body without the
// placeholder is sent exactly as written.
struct BrokenAnswer {
    const char* name;
    std::string body;             // "$DATA" stands for the fixture's data object
    std::vector<std::string> log;  // the lines the detail reading writes, in order
    // True where the members of "data" must be filled, which can hold even when the envelope is
    // faulty or the answer is a refusal.
    bool data_read;
};

TEST(OrderDetailShapes, BrokenAnswers) {
    // Text that is not exactly one JSON document gives a parse error. A root that is no object, or
    // a missing "data", gives a json error and an empty order. A missing or mistyped errcode or
    // errmsg also logs a json error, yet "data" is still read. A "data" of null or an array leaves
    // the order empty without any line. The largest unsigned 64-bit errcode counts as an integer
    // other than 0, hence as a refusal. The 100000 levels of nesting check that depth alone does
    // not bring the reading down.
    const std::vector<BrokenAnswer> cases = {
        {"empty body", "", {"parse response error!"}, false},
        {"html page", "<html><body>500 Internal Server Error</body></html>", {"parse response error!"}, false},
        {"cut short", R"({"errcode":0,"errmsg":"","data":{"id":"88)", {"parse response error!"}, false},
        {"two documents", R"({"errcode":0,"errmsg":"","data":$DATA} {})", {"parse response error!"}, false},
        {"array root", R"([{"errcode":0,"errmsg":"","data":$DATA}])", {"json error!"}, false},
        {"text root", R"("ok")", {"json error!"}, false},
        {"missing data", R"({"errcode":0,"errmsg":""})", {"json error!"}, false},
        {"missing errcode", R"({"errmsg":"","data":$DATA})", {"json error!"}, true},
        {"missing errmsg", R"({"errcode":0,"data":$DATA})", {"json error!"}, true},
        {"errcode as text", R"({"errcode":"0","errmsg":"","data":$DATA})", {"json error!"}, true},
        {"errcode real", R"({"errcode":0.0,"errmsg":"","data":$DATA})", {"json error!"}, true},
        {"errmsg not text and refused",
         R"({"errcode":3,"errmsg":{"text":"x"},"data":$DATA})",
         {"json error!", "response failed! message:"},
         true},
        {"refused", R"({"errcode":1,"errmsg":"订单不存在","data":$DATA})", {"response failed! message:订单不存在"}, true},
        {"huge errcode", R"({"errcode":18446744073709551615,"errmsg":"溢出","data":$DATA})",
         {"response failed! message:溢出"}, true},
        {"data null", R"({"errcode":0,"errmsg":"","data":null})", {}, false},
        {"data array", R"({"errcode":0,"errmsg":"","data":[$DATA]})", {}, false},
        {"nested 100000 deep", Nested(100000), {"json error!"}, false},
        {"nested 100000 deep, unclosed", std::string(100000, '['), {"parse response error!"}, false},
        {"nested 100000 deep in data",
         R"({"errcode":0,"errmsg":"","data":{"id":"880231","memo":)" + Nested(100000, "1") + "}}",
         {},
         true},
    };
    const std::string data = FixtureData();
    LogCapture log;
    for (const BrokenAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        // One capture serves all cases, so the length so far marks where this case's lines begin.
        const std::size_t log_before = log.Text().size();
        std::string body = c.body;
        // Only the first placeholder is replaced, and 5 is the length of "$DATA". `at` is used
        // again below to tell whether the fixture's data was in the body.
        const auto at = body.find("$DATA");
        if (at != std::string::npos) body.replace(at, 5, data);

        const CWaimaiOrder order = Read(body);

        EXPECT_EQ(order.id, c.data_read ? "880231" : "");
        // The deeply nested case is read but has no placeholder: its memo is an array, so id is
        // filled while memo stays empty.
        EXPECT_EQ(order.memo, c.data_read && at != std::string::npos ? "少放辣，多加香菜" : "");
        if (!c.data_read) {
            EXPECT_TRUE(order.order_item.empty());
            EXPECT_EQ(order.price, 0);
        }
        const std::string text = log.Text().substr(log_before);
        EXPECT_EQ(LineCount(text), static_cast<int>(c.log.size())) << text;
        std::string::size_type from = 0;
        for (const std::string& line : c.log) {
            // Searching on from the previous match enforces the order of the lines. The "- "
            // before and " [" after pin down the whole message, so "response failed! message:"
            // matches only if nothing follows the colon, as expected when errmsg is not a text.
            from = text.find("- " + line + " [", from);
            EXPECT_NE(from, std::string::npos) << line << "\n" << text;
        }
    }
}

}  // namespace
