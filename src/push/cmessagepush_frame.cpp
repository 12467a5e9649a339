#include "push/cmessagepush_frame.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

std::string BuildPushClientMessage(const std::string& username, std::time_t timestamp,
                                   bool is_login) {
    const std::string time_text = std::to_string(static_cast<long long>(timestamp));
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("username");
    writer.String(username.data(), static_cast<rapidjson::SizeType>(username.size()));
    writer.Key("timestamp");
    writer.String(time_text.data(), static_cast<rapidjson::SizeType>(time_text.size()));
    writer.Key("is_login");
    writer.String(is_login ? "1" : "0");
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool FramePushMessage(const std::string& text, PushFrame& frame) {
    if (text.size() > kPushFrameSize - 1) return false;
    std::fill(std::copy(text.begin(), text.end(), frame.begin()), frame.end(), '\0');
    return true;
}

std::string PushFrameText(const PushFrame& frame) {
    const auto end = std::find(frame.begin(), frame.end(), '\0');
    return std::string(frame.begin(), end);
}

namespace {

bool IsInteger(const rapidjson::Value& value) { return value.IsInt64() || value.IsUint64(); }

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

}  // namespace

bool IsPlainOrderId(const std::string& id) {
    if (id.empty() || id.size() > kMaxPushOrderIdLength) return false;
    return std::all_of(id.begin(), id.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '-' || ch == '_';
    });
}

PushMessage ParsePushMessage(const std::string& text) {
    PushMessage message;
    rapidjson::Document document;
    // Iterative parsing: nesting depth in outside input cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject()) return message;

    const rapidjson::Value* msg_type = Member(document, "msg_type");
    if (!msg_type || !IsInteger(*msg_type)) {
        message.kind = PushMessage::Kind::kNoMsgType;
        return message;
    }
    if (!msg_type->IsInt() || msg_type->GetInt() != 1) {
        message.kind = PushMessage::Kind::kOther;
        return message;
    }
    const rapidjson::Value* id = Member(document, "waimai_order_id");
    const rapidjson::Value* no = Member(document, "waimai_order_no");
    if (!id || !id->IsString() || !no || !no->IsString()) {
        message.kind = PushMessage::Kind::kBadOrderIds;
        return message;
    }
    std::string order_id(id->GetString(), id->GetStringLength());
    std::string order_no(no->GetString(), no->GetStringLength());
    if (!IsPlainOrderId(order_id) || !IsPlainOrderId(order_no)) {
        message.kind = PushMessage::Kind::kBadOrderIds;
        return message;
    }
    message.kind = PushMessage::Kind::kNewOrder;
    message.order_id = std::move(order_id);
    message.order_no = std::move(order_no);
    return message;
}
