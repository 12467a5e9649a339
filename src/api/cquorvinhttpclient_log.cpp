#include "api/cquorvinhttpclient_log.h"

#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <set>

#include "helper/personaldatamask.h"

namespace {

const std::set<std::string> kLoggedFields = {"dvt_appid", "id",   "machinecode", "nonce", "order_id",
                                             "order_no",  "page", "timestamp",   "username"};
const std::set<std::string> kSecretFields = {"password", "sign"};

// Members whose value is logged: envelope, ids, order numbers, states, amounts
// and times. Objects and arrays are walked whatever their name.
const std::set<std::string> kLoggedMembers = {
    "errcode",        "errmsg",        "count",          "page",         "id",
    "order_id",       "order_no",      "order_status",   "status",       "is_refund",
    "refund_status",  "need_to_refund", "is_selftake",   "is_pickup",    "is_dabao",
    "shop_id",        "type_id",       "food_id",        "order_item_id", "quantity",
    "item_price",     "price",         "discount",       "coupon",       "delivery",
    "dabao_money",    "member_discount", "firstcut_value", "goods_coupon_value", "order_date",
    "restaurant_number", "from_type",  "invoice",        "invoice_type", "is_nowprinter"};

std::string Digest(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) return "?";
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < 8 && i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0f];
    }
    return hex;
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Answers nest a few levels (envelope, data, rows, items); deeper parts are
// left out, which also bounds the walk on hostile input.
constexpr int kMaxDepth = 6;

bool HasLoggedContent(const rapidjson::Value& value, int depth);

bool IsLoggedMember(const rapidjson::Value::ConstMemberIterator& member, int depth) {
    if (member->value.IsObject() || member->value.IsArray()) return HasLoggedContent(member->value, depth + 1);
    return kLoggedMembers.count(std::string(member->name.GetString(), member->name.GetStringLength())) > 0;
}

bool HasLoggedContent(const rapidjson::Value& value, int depth) {
    if (depth > kMaxDepth) return false;
    if (value.IsObject()) {
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
            if (IsLoggedMember(member, depth)) return true;
        }
        return false;
    }
    if (value.IsArray()) {
        for (const rapidjson::Value& element : value.GetArray()) {
            if (HasLoggedContent(element, depth + 1)) return true;
        }
    }
    return false;
}

void WriteScalar(const std::string& name, const rapidjson::Value& value, Writer& writer) {
    if (value.IsString() && name == "errmsg") {
        // The server's message may quote what a customer typed.
        const std::string masked = MaskPersonalData(std::string(value.GetString(), value.GetStringLength()));
        writer.String(masked.data(), static_cast<rapidjson::SizeType>(masked.size()));
        return;
    }
    value.Accept(writer);
}

void WriteLogged(const rapidjson::Value& value, int depth, Writer& writer) {
    if (value.IsObject()) {
        writer.StartObject();
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
            if (!IsLoggedMember(member, depth)) continue;
            writer.Key(member->name.GetString(), member->name.GetStringLength());
            if (member->value.IsObject() || member->value.IsArray()) {
                WriteLogged(member->value, depth + 1, writer);
            } else {
                WriteScalar(std::string(member->name.GetString(), member->name.GetStringLength()), member->value,
                            writer);
            }
        }
        writer.EndObject();
        return;
    }
    writer.StartArray();
    // Scalars in an array have no name to allow them by.
    for (const rapidjson::Value& element : value.GetArray()) {
        if (HasLoggedContent(element, depth + 1)) WriteLogged(element, depth + 1, writer);
    }
    writer.EndArray();
}

}  // namespace

std::string LoggedRequest(const std::string& path, const std::map<std::string, std::string>& params) {
    std::string text = path;
    char separator = ' ';
    for (const auto& [name, value] : params) {
        if (kSecretFields.count(name)) continue;
        text += separator;
        separator = '&';
        if (kLoggedFields.count(name)) {
            text += name + "=" + value;
        } else {
            text += name + "=(" + std::to_string(value.size()) + " bytes)";
        }
    }
    return text;
}

std::string LoggedAnswer(const std::string& response) {
    if (response.empty()) return std::string();
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(response.data(), response.size());
    const std::string size = std::to_string(response.size()) + " bytes";
    if (doc.HasParseError()) return "(not JSON, " + size + ", sha256 " + Digest(response) + ")";
    if (!doc.IsObject() && !doc.IsArray()) return "(" + size + ")";
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    WriteLogged(doc, 0, writer);
    return std::string(buffer.GetString(), buffer.GetSize()) + " (" + size + ")";
}
