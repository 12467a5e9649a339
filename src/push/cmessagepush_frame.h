#pragma once
#include <array>
#include <cstddef>
#include <ctime>
#include <string>

// The push server's wire format: every message in both directions is one
// fixed-size frame holding zero-terminated UTF-8 JSON text and zero padding.

constexpr std::size_t kPushFrameSize = 1028;
using PushFrame = std::array<char, kPushFrameSize>;

// The client's login (is_login true) or keep-alive message: compact JSON with
// exactly "username", "timestamp" and "is_login", in this order, all strings.
std::string BuildPushClientMessage(const std::string& username, std::time_t timestamp,
                                   bool is_login);

// Fills `frame` with the text, a zero byte and zero padding. False, leaving
// the frame untouched, when the text does not fit (more than 1027 bytes):
// cutting it would send broken JSON.
bool FramePushMessage(const std::string& text, PushFrame& frame);

// The bytes before the first zero byte, or the whole frame when it has none.
std::string PushFrameText(const PushFrame& frame);

// What a server frame asks of the client.
struct PushMessage {
    enum class Kind {
        kNotObject,     // not JSON, or JSON but not an object
        kNoMsgType,     // "msg_type" missing or not an integer
        kBadOrderIds,   // a new order without plain-id strings "waimai_order_id"/"waimai_order_no"
        kNewOrder,      // msg_type 1 with both ids
        kOther,         // any other msg_type: nothing to do
    };
    Kind kind = Kind::kNotObject;
    std::string order_id;
    std::string order_no;
};

// The longest order id or number a frame may carry.
constexpr std::size_t kMaxPushOrderIdLength = 64;

// Ids from frames go into signed form bodies unescaped, and the push link is
// not authenticated: only ASCII letters, digits, "-" and "_", 1 to
// kMaxPushOrderIdLength bytes, are taken.
bool IsPlainOrderId(const std::string& id);

PushMessage ParsePushMessage(const std::string& text);
