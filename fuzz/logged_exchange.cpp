// What the log keeps of a request and its answer, on any answer text: values
// planted under the keys of personal data and secrets never reach the log,
// whatever shape the rest of the answer has.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <string>

#include "fuzz_support.h"
#include "api/cquorvinhttpclient_log.h"

namespace {

const char kPlanted[] = "PLANTED-7f3a";
const char* const kPrivateKeys[] = {"phone",         "customer_name", "address",      "memo",        "courier",
                                    "courier_name",  "courier_phone", "tax_payer_id", "receiver_lng", "receiver_lat",
                                    "customer_id",   "head_picture",  "name",         "value",       "configmemo",
                                    "order_fields",  "sign",          "password",     "token"};

void Plant(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) {
    for (const char* key : kPrivateKeys) {
        object.RemoveMember(key);
        object.AddMember(rapidjson::StringRef(key), rapidjson::StringRef(kPlanted), allocator);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = FuzzText(data, size);
    // Whatever the answer is, its log form has no raw control character.
    for (char c : LoggedAnswer(text)) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);

    // An input that spells the marker itself (in an errmsg, say) may log it.
    const bool spells_marker = text.find(kPlanted) != std::string::npos;
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (!spells_marker && !doc.HasParseError() && doc.IsObject()) {
        Plant(doc, doc.GetAllocator());
        for (auto member = doc.MemberBegin(); member != doc.MemberEnd(); ++member) {
            if (member->value.IsObject()) Plant(member->value, doc.GetAllocator());
            if (member->value.IsArray()) {
                for (rapidjson::Value& row : member->value.GetArray()) {
                    if (row.IsObject()) Plant(row, doc.GetAllocator());
                }
            }
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        const std::string logged = LoggedAnswer(std::string(buffer.GetString(), buffer.GetSize()));
        FUZZ_CHECK(logged.find(kPlanted) == std::string::npos);
    }

    // A form whose secrets and free text are planted, the rest from the input.
    std::map<std::string, std::string> form = {{"id", text}, {"page", text}, {"password", kPlanted},
                                               {"sign", kPlanted},  {"remark", kPlanted}, {"failed_reason", kPlanted}};
    if (!form.count(text)) form[text] = text;
    const std::string request = LoggedRequest("/waimaiorder/orderfail", form);
    if (!spells_marker) FUZZ_CHECK(request.find(kPlanted) == std::string::npos);
    return 0;
}
