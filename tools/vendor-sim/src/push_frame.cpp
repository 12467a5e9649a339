/*
 * Turns the fixed-size block of bytes received from a client into a PushFrame. The text and
 * connection id are kept even when the JSON is bad; the login members are filled when the text
 * parses as an object.
 */
#include "push_frame.h"

#include <rapidjson/document.h>

#include <algorithm>

namespace vendorsim {
namespace {

std::string StringMember(const rapidjson::Document& document, const char* name) {
    auto it = document.FindMember(name);
    // A member that is not a string counts as missing: {"is_login":1} leaves is_login empty, while
    // {"is_login":"1"} gives "1".
    if (it == document.MemberEnd() || !it->value.IsString()) {
        return {};
    }
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

PushFrame ParseFrame(int connection, const char* bytes) {
    PushFrame frame;
    frame.connection = connection;
    // Without a zero byte the search stops at the end, so the whole block becomes the text.
    frame.text.assign(bytes, std::find(bytes, bytes + PushServer::kFrameSize, '\0'));
    rapidjson::Document document;
    document.Parse(frame.text.c_str(), frame.text.size());
    frame.is_object = !document.HasParseError() && document.IsObject();
    if (frame.is_object) {
        frame.username = StringMember(document, "username");
        frame.timestamp = StringMember(document, "timestamp");
        frame.is_login = StringMember(document, "is_login");
    }
    return frame;
}

}  // namespace vendorsim
