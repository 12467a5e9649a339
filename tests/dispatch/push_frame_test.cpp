/*
 * Pins down the text that crosses the push connection, in both directions, without opening a
 * socket. Outgoing text is built as JSON and copied into a fixed-size, zero-padded frame; incoming
 * text is cut out of such a frame and then sorted by kind, with order ids taken from new orders.
 * The tests call the builder, the frame codec and the parser separately, so a failure points at
 * one step. They keep no shared state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "push/cmessagepush_frame.h"

namespace {

// The whole string is compared, so a changed member order, an added space, or a number or boolean
// in place of the quoted timestamp and login flag fails.
TEST(PushClientMessage, HasTheThreeMembersInOrderAsCompactJson) {
    struct Case {
        std::string username;
        bool is_login;
        std::string expected;
    };
    const Case cases[] = {
        {"shop01", false, R"({"username":"shop01","timestamp":"1557973590","is_login":"0"})"},
        {"shop01", true, R"({"username":"shop01","timestamp":"1557973590","is_login":"1"})"},
        // Quotes and backslashes escaped; characters beyond ASCII stay UTF-8.
        {"a\"b\\c", false, R"({"username":"a\"b\\c","timestamp":"1557973590","is_login":"0"})"},
        {"张记小馆", true, R"({"username":"张记小馆","timestamp":"1557973590","is_login":"1"})"},
        {"", false, R"({"username":"","timestamp":"1557973590","is_login":"0"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildPushClientMessage(c.username, 1557973590, c.is_login), c.expected)
            << c.username;
    }
}

TEST(PushFrameCodec, FramesTextWithZeroTerminatorAndPadding) {
    PushFrame frame;
    // Filled with a non-zero byte first, so the zeros checked below must have been written by the
    // framing and cannot be left over.
    frame.fill('x');
    ASSERT_TRUE(FramePushMessage("{\"a\":1}", frame));
    EXPECT_EQ(std::string(frame.data(), 7), "{\"a\":1}");
    for (std::size_t i = 7; i < kPushFrameSize; ++i) ASSERT_EQ(frame[i], '\0') << i;
    EXPECT_EQ(PushFrameText(frame), "{\"a\":1}");
}

TEST(PushFrameCodec, LongestTextFitsAndLongerIsRefusedUntouched) {
    PushFrame frame;
    // One byte of the frame is kept for the terminator, so the longest text is one less than the
    // frame size.
    const std::string longest(kPushFrameSize - 1, 'a');
    ASSERT_TRUE(FramePushMessage(longest, frame));
    EXPECT_EQ(frame.back(), '\0');
    EXPECT_EQ(PushFrameText(frame), longest);

    // Refilled with a different letter: had the refused text been copied before its length was
    // checked, the first byte would read 'a'.
    frame.fill('y');
    EXPECT_FALSE(FramePushMessage(std::string(kPushFrameSize, 'a'), frame));
    EXPECT_EQ(frame.front(), 'y');
}

TEST(PushFrameCodec, TextEndsAtFirstZeroOrFillsTheFrame) {
    PushFrame frame;
    frame.fill('z');
    // With no zero in the frame, reading has to stop at the frame's size rather than run on past
    // the array.
    EXPECT_EQ(PushFrameText(frame), std::string(kPushFrameSize, 'z'));
    frame[3] = '\0';
    // A second zero further on must not matter: the text is the three bytes before index 3, and
    // the letters at 4 to 9 are dropped.
    frame[10] = '\0';
    EXPECT_EQ(PushFrameText(frame), "zzz");
}

TEST(PushMessageParse, ClassifiesServerMessages) {
    using Kind = PushMessage::Kind;
    struct Case {
        const char* text;
        Kind kind;
    };
    // The type decides before the ids do: 0 without ids is another kind of message, while 1
    // without them is a bad order. The large numbers guard against narrowing: 4294967297 is 2^32 +
    // 1 and would turn into 1, a new order, if cut to 32 bits.
    const Case cases[] = {
        {R"({"msg_type":1,"waimai_order_id":"12345","waimai_order_no":"67890"})", Kind::kNewOrder},
        {R"({"msg_type":2,"waimai_order_id":"12345","waimai_order_no":"67890"})", Kind::kOther},
        {R"({"msg_type":0})", Kind::kOther},
        {R"({"msg_type":-1})", Kind::kOther},
        {R"({"msg_type":18446744073709551615})", Kind::kOther},
        {R"({"msg_type":4294967297})", Kind::kOther},
        {"[]", Kind::kNotObject},
        {"", Kind::kNotObject},
        {"not json", Kind::kNotObject},
        {R"("text")", Kind::kNotObject},
        {R"({"msg_type":1,)", Kind::kNotObject},
        {R"({"msg_type":1} trailing)", Kind::kNotObject},
        {R"({})", Kind::kNoMsgType},
        {R"({"msg_type":"1","waimai_order_id":"1","waimai_order_no":"2"})", Kind::kNoMsgType},
        {R"({"msg_type":1.0,"waimai_order_id":"1","waimai_order_no":"2"})", Kind::kNoMsgType},
        {R"({"msg_type":null})", Kind::kNoMsgType},
        {R"({"msg_type":1,"waimai_order_no":"2"})", Kind::kBadOrderIds},
        {R"({"msg_type":1,"waimai_order_id":"1"})", Kind::kBadOrderIds},
        {R"({"msg_type":1,"waimai_order_id":12345,"waimai_order_no":"2"})", Kind::kBadOrderIds},
        {R"({"msg_type":1,"waimai_order_id":"1","waimai_order_no":null})", Kind::kBadOrderIds},
        // Ids are signed into form bodies as they are: one that could add a field is refused.
        {R"({"msg_type":1,"waimai_order_id":"1&status=9","waimai_order_no":"2"})", Kind::kBadOrderIds},
        {R"({"msg_type":1,"waimai_order_id":"1","waimai_order_no":"2&id=7"})", Kind::kBadOrderIds},
        {R"({"msg_type":1,"waimai_order_id":"1=2","waimai_order_no":"2"})", Kind::kBadOrderIds},
        {R"({"msg_type":1,"waimai_order_id":"1%262","waimai_order_no":"2"})", Kind::kBadOrderIds},
        {R"({"msg_type":1,"waimai_order_id":"1 2","waimai_order_no":"2"})", Kind::kBadOrderIds},
        {R"({"msg_type":1,"waimai_order_id":"1\n2","waimai_order_no":"2"})", Kind::kBadOrderIds},
        {R"({"msg_type":1,"waimai_order_id":"订单","waimai_order_no":"2"})", Kind::kBadOrderIds},
        {R"({"msg_type":1,"waimai_order_id":"","waimai_order_no":"2"})", Kind::kBadOrderIds},
        {R"({"msg_type":1,"waimai_order_id":"Ab-9_z","waimai_order_no":"WM_2019-05"})", Kind::kNewOrder},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(ParsePushMessage(c.text).kind), static_cast<int>(c.kind)) << c.text;
    }
}

TEST(PushMessageParse, TakesTheIdsOfANewOrder) {
    // Members come in another order and beside an unknown nested one, so they must be found by
    // name; the two ids differ, so a swap would show.
    const PushMessage message = ParsePushMessage(
        R"({"extra":[1,{"x":2}],"waimai_order_no":"67890","msg_type":1,"waimai_order_id":"12345"})");
    ASSERT_EQ(message.kind, PushMessage::Kind::kNewOrder);
    EXPECT_EQ(message.order_id, "12345");
    EXPECT_EQ(message.order_no, "67890");
}

TEST(PushMessageParse, OrderIdsAreBoundedInLength) {
    const std::string longest(kMaxPushOrderIdLength, '7');
    // Ids are pasted in without escaping, which is enough for the digits used here.
    const auto frame = [](const std::string& id, const std::string& no) {
        return R"({"msg_type":1,"waimai_order_id":")" + id + R"(","waimai_order_no":")" + no + "\"}";
    };
    EXPECT_EQ(ParsePushMessage(frame(longest, longest)).kind, PushMessage::Kind::kNewOrder);
    // The other id stays valid, so the refusal can only come from the one that is a character too
    // long.
    EXPECT_EQ(ParsePushMessage(frame(longest + "7", "1")).kind, PushMessage::Kind::kBadOrderIds);
    EXPECT_EQ(ParsePushMessage(frame("1", longest + "7")).kind, PushMessage::Kind::kBadOrderIds);
}

TEST(PushMessageParse, DeepNestingWithinAFrameIsJustNotAnOrder) {
    const std::string deep = std::string(1000, '[') + std::string(1000, ']');
    EXPECT_EQ(ParsePushMessage(deep).kind, PushMessage::Kind::kNotObject);
    const std::string deep_member = "{\"x\":" + std::string(1000, '[') + std::string(1000, ']') + "}";
    // Text that does not parse counts as not an object, so this result shows that the parser got
    // through all 1000 levels and then missed the type.
    EXPECT_EQ(ParsePushMessage(deep_member).kind, PushMessage::Kind::kNoMsgType);
}

}  // namespace
