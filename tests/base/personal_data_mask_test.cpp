/*
 * Checks MaskPersonalData, which takes a whole text and returns it with phone numbers, names and
 * addresses shortened. Most tests keep a table of inputs with their expected outputs and pass it
 * to one shared loop that compares complete strings. The phone shapes are also placed inside a
 * sentence and run through the mask twice. The last test masks a stored order answer and compares
 * it field by field with the unmasked one, so that over-masking fails as well as under-masking.
 */
#include "helper/personaldatamask.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <map>
#include <string>

#include "support/temp_base_dir.h"

namespace {

// The two texts are compared as complete strings, so an expected value has to spell out what
// surrounds the masked part too.
struct MaskCase {
    const char* name;
    std::string text;
    std::string masked;
};

// Takes a half-open range, so tables of different lengths share one loop. EXPECT rather than
// ASSERT lets the remaining rows run after one fails.
void ExpectMasked(const MaskCase* begin, const MaskCase* end) {
    for (const MaskCase* c = begin; c != end; ++c) {
        // The failing line is the same for each row; only this name tells which one it was.
        SCOPED_TRACE(c->name);
        EXPECT_EQ(MaskPersonalData(c->text), c->masked);
    }
}

TEST(PersonalDataMask, MasksEachPersonalFieldOfAnAnswer) {
    // A phone keeps its first 3 and last 4 digits, counted without separators: 0571-88886666 has
    // 12 digits, so 5 become stars and the dash stays. With 7 digits those two ends would cover
    // the whole number, so 5551234 is starred entirely. A name keeps one character and gets one
    // star, which hides its length. An address keeps at most six characters, so "12 Baker Street"
    // ends after "12 Bak". Under an object, the key's rule reaches the strings inside it.
    const MaskCase cases[] = {
        {"customer phone", R"({"phone":"13812345555"})", R"({"phone":"138****5555"})"},
        {"list row phone", R"({"customer_phone":"13812345555"})", R"({"customer_phone":"138****5555"})"},
        {"courier phone", R"({"courier_phone":"13900001111"})", R"({"courier_phone":"139****1111"})"},
        {"landline keeps 3 and 4 digits", R"({"phone":"0571-88886666"})", R"({"phone":"057*-****6666"})"},
        {"country code", R"({"phone":"+86 138 1234 5555"})", R"({"phone":"+86 1** **** 5555"})"},
        {"no digits", R"({"phone":"见备注"})", R"({"phone":"见备注"})"},
        {"phone too short to keep any", R"({"phone":"5551234"})", R"({"phone":"*******"})"},
        {"phone as a number", R"({"phone":13812345555})", R"({"phone":"138****5555"})"},
        {"Chinese name", R"({"customer_name":"王小姐"})", R"({"customer_name":"王*"})"},
        {"ASCII name", R"({"courier_name":"Li Wei"})", R"({"courier_name":"L*"})"},
        {"mixed name", R"({"customer_name":"Amy王"})", R"({"customer_name":"A*"})"},
        {"one-character name", R"({"customer_name":"王"})", R"({"customer_name":"王"})"},
        {"escaped name", R"({"customer_name":"\u738b\u5c0f\u59d0"})", R"({"customer_name":"王*"})"},
        {"Chinese address", R"({"address":"杭州市西湖区文三路259号"})", R"({"address":"杭州市西湖区…"})"},
        {"ASCII address", R"({"address":"12 Baker Street"})", R"({"address":"12 Bak…"})"},
        {"mixed address", R"({"address":"文三路259号3幢"})", R"({"address":"文三路259…"})"},
        {"short ASCII address keeps fewer", R"({"address":"Main St"})", R"({"address":"Main…"})"},
        {"address of six characters", R"({"address":"到店自取"})", R"({"address":"到店自取"})"},
        {"empty values", R"({"phone":"","customer_name":"","address":""})",
         R"({"phone":"","customer_name":"","address":""})"},
        {"object under a personal key", R"({"address":{"city":"杭州市西湖区文三路","no":"259"}})",
         R"({"address":{"city":"杭州市西湖区…","no":"259"}})"},
        {"list rows", R"({"data":{"count":"2","rows":[{"id":"7","customer_name":"李四"},{"id":"8","customer_name":"Bob"}]}})",
         R"({"data":{"count":"2","rows":[{"id":"7","customer_name":"李*"},{"id":"8","customer_name":"B*"}]}})"},
    };
    ExpectMasked(std::begin(cases), std::end(cases));
}

TEST(PersonalDataMask, MasksMobileNumbersInFreeText) {
    // Outside the personal keys, the digits themselves decide. Eleven digits starting with 138 are
    // masked, while ten, twelve or a 128 prefix leave the run alone. A full-width digit right
    // after the eleven ASCII ones does not make the run longer, so the number is still masked. A
    // masked JSON number comes back as a string, because stars can't stand in a number.
    const MaskCase cases[] = {
        {"remark", R"({"memo":"到了打13812345555，或13900001111"})", R"({"memo":"到了打138****5555，或139****1111"})"},
        {"ASCII remark", R"({"memo":"call 13812345555 at door"})", R"({"memo":"call 138****5555 at door"})"},
        {"number value", R"({"x":[13812345555]})", R"({"x":["138****5555"]})"},
        {"form value", "reason=顾客电话13812345555打不通&id=7", "reason=顾客电话138****5555打不通&id=7"},
        {"HTML page", "<html><body>call 13812345555</body></html>",
         "<html><body>call 138****5555</body></html>"},
        {"text after the JSON", R"({"errcode":0} tel:13812345555)", R"({"errcode":0} tel:138****5555)"},
        {"ten digits", R"({"memo":"1381234555"})", R"({"memo":"1381234555"})"},
        {"twelve digits", R"({"memo":"138123455556"})", R"({"memo":"138123455556"})"},
        {"not a mobile prefix", R"({"memo":"12812345555"})", R"({"memo":"12812345555"})"},
        {"full-width digits after it", R"({"memo":"13812345555２4"})", R"({"memo":"138****5555２4"})"},
    };
    ExpectMasked(std::begin(cases), std::end(cases));
}

// However a phone number is written, only its first 3 and last 4 digits
// stay; ids, order numbers, amounts and times around it stay whole.
TEST(PersonalDataMask, MasksPhoneNumbersHoweverTheyAreWritten) {
    // One star replaces one digit and separators stay where they were. Country code digits count
    // towards the first three: 008613800138000 has 15 digits, so 008 and 8000 stay and 8 stars
    // stand between them.
    const struct {
        const char* written;
        const char* masked;
    } shapes[] = {
        {"13800138000", "138****8000"},
        {"138 0013 8000", "138 **** 8000"},
        {"138-0013-8000", "138-****-8000"},
        {"138.0013.8000", "138.****.8000"},
        {"(138)0013-8000", "(138)****-8000"},
        {"+8613800138000", "+861******8000"},
        {"+86 138 0013 8000", "+86 1** **** 8000"},
        {"+86-138-0013-8000", "+86-1**-****-8000"},
        {"008613800138000", "008********8000"},
        {"86-13800138000", "86-1******8000"},
        {"１３８００１３８０００", "１３８****８０００"},
        {"138\u30000013\u30008000", "138\u3000****\u30008000"},
        {"010-85551234", "010-****1234"},
        {"(010)85551234", "(010)****1234"},
        {"010 8555 1234", "010 **** 1234"},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.written);
        // The neighbours are chosen to be mistaken for phones: a 14-digit order number, an amount,
        // and a date with time whose digits are split by dashes, a space and colons. The phone
        // touches Chinese text on both sides, so no white space marks where it starts or ends.
        const std::string around = std::string("订单20270104000116 金额12.50 顾客电话") + shape.written +
                                   "打不通，2027-01-04 05:14:56 id 100115";
        const std::string expected = std::string("订单20270104000116 金额12.50 顾客电话") + shape.masked +
                                     "打不通，2027-01-04 05:14:56 id 100115";
        EXPECT_EQ(MaskPersonalData(around), expected);
        EXPECT_EQ(MaskPersonalData(expected), expected) << "masked twice stays as it is";
        // errmsg is not a personal key, so here the number must be found by its shape, even when
        // it is the entire value.
        EXPECT_EQ(MaskPersonalData(std::string(R"({"errmsg":")") + shape.written + R"("})"),
                  std::string(R"({"errmsg":")") + shape.masked + R"("})");
    }
}

TEST(PersonalDataMask, MasksFormBodiesByName) {
    // The field name picks the rule, as it does in JSON. In the signed request the 10-digit
    // timestamp and the 18 digits of the order number must not pass for phones. The GBK bytes are
    // not valid UTF-8 and have to come back byte for byte. A name without "=" has no value to
    // mask.
    const MaskCase cases[] = {
        {"personal fields", "address=杭州市西湖区文三路&customer_name=王小姐&id=880231&phone=13812345555",
         "address=杭州市西湖区…&customer_name=王*&id=880231&phone=138****5555"},
        {"signed request untouched",
         "machinecode=0123456789abcdef&nonce=123456&order_no=WM202403181142070017&password=********&sign=ABCDEF&timestamp=1710733327&username=shop01",
         "machinecode=0123456789abcdef&nonce=123456&order_no=WM202403181142070017&password=********&sign=ABCDEF&timestamp=1710733327&username=shop01"},
        {"GBK value untouched", "id=7&reason=windows\xCA\xD5\xD2\xF8\xBB\xFA", "id=7&reason=windows\xCA\xD5\xD2\xF8\xBB\xFA"},
        {"name without a value", "customer_name&phone", "customer_name&phone"},
        {"empty", "", ""},
    };
    ExpectMasked(std::begin(cases), std::end(cases));
}

TEST(PersonalDataMask, OddJsonStaysReadable) {
    // 19.990, 1e400 and -0 would change or overflow if they went through a double, so their
    // written form has to be carried over. A lone surrogate has no UTF-8 form and becomes U+FFFD,
    // the bytes EF BF BD. That literal is split before "b" because the hex escape would otherwise
    // take the letter in as another digit. A line break after the document stays, unlike white
    // space within it.
    const MaskCase cases[] = {
        {"broken JSON is read as text", R"({"memo":"13812345555")", R"({"memo":"138****5555")"},
        {"lone surrogate escape", R"({"memo":"a\udc00b"})", "{\"memo\":\"a\xEF\xBF\xBD" "b\"}"},
        {"numbers keep their form", R"({"price":19.990,"big":1e400,"n":-0})", R"({"price":19.990,"big":1e400,"n":-0})"},
        {"white space is dropped", "{ \"phone\" : \"13812345555\" }\n", "{\"phone\":\"138****5555\"}\n"},
    };
    ExpectMasked(std::begin(cases), std::end(cases));
}

// Support follows an order through the log: every field but the six
// personal ones must read exactly as the server sent it.
TEST(PersonalDataMask, OrderDetailKeepsEverythingButThePersonalFields) {
    const std::string answer = ReadFileText(std::string(QV_TEST_DATA_DIR) + "/order_detail.json");
    rapidjson::Document original;
    rapidjson::Document masked;
    original.Parse(answer.c_str());
    masked.Parse(MaskPersonalData(answer).c_str());
    ASSERT_FALSE(masked.HasParseError());
    // Keys listed here must read as given; a key that is not listed must equal the original, so a
    // newly masked field fails until it is added.
    const std::map<std::string, std::string> personal = {
        {"customer_name", "王*"},       {"phone", "138****5678"},        {"address", "杭州市西湖区…"},
        {"courier_name", "张*"}, {"courier_phone", "139****1111"},
    };
    const rapidjson::Value& data = original["data"];
    // The loop walks the original's names only, so a field added by masking would go unseen
    // without this count.
    ASSERT_EQ(masked["data"].MemberCount(), data.MemberCount());
    for (auto member = data.MemberBegin(); member != data.MemberEnd(); ++member) {
        const std::string key = member->name.GetString();
        SCOPED_TRACE(key);
        const rapidjson::Value& value = masked["data"][key.c_str()];
        const auto expected = personal.find(key);
        if (expected == personal.end()) {
            // rapidjson compares type as well as value, so a number that came back as a string
            // fails here.
            EXPECT_TRUE(value == member->value);
        } else {
            EXPECT_EQ(std::string(value.GetString()), expected->second);
        }
    }
    // errcode sits beside "data", out of the loop's reach.
    EXPECT_TRUE(masked["errcode"] == original["errcode"]);
}

}  // namespace
