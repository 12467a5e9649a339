/*
 * Parses a detail answer, empties the listed fields inside its "data" object and writes the
 * document out again. Keys stay in place with an empty string as value, so the answer keeps its
 * shape for whoever reads it later.
 */
#include "print/journal/personaldataerase.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

const char* const kPersonalKeys[] = {
    "customer_name", "phone",        "address",       "memo",       "configmemo",        "order_fields",
    "customer_id",   "phone_customer_id", "receiver_lng", "receiver_lat", "courier_name", "courier_phone",
    "verify_user",   "head_picture", "tax_payer_id",
};

// Whatever type the value had, a number included, it becomes an empty string; a missing key is not
// added.
void EmptyString(rapidjson::Value& object, const char* key, rapidjson::Document::AllocatorType& allocator) {
    auto it = object.FindMember(key);
    if (it != object.MemberEnd()) it->value.SetString("", allocator);
}

}  // namespace

std::string ErasePersonalData(const std::string& body) {
    rapidjson::Document doc;
    doc.Parse(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) return {};
    auto& allocator = doc.GetAllocator();
    auto data = doc.FindMember("data");
    if (data != doc.MemberEnd() && data->value.IsObject()) {
        rapidjson::Value& order = data->value;
        for (const char* key : kPersonalKeys) EmptyString(order, key, allocator);
        auto fields = order.FindMember("order_field");
        if (fields != order.MemberEnd() && fields->value.IsArray()) {
            for (rapidjson::Value& field : fields->value.GetArray()) {
                // Each extra line keeps its other members and loses just its "value".
                if (field.IsObject()) EmptyString(field, "value", allocator);
            }
        }
    }
    // The text is written anew from the parsed document, so spacing between tokens may differ from
    // the input.
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    doc.Accept(writer);
    return std::string(out.GetString(), out.GetSize());
}
