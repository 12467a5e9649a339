// The envelope checks every API answer goes through, each on its own (the
// detail fetch reads "data" after a failed check) and chained as the order
// actions use them.
#include <rapidjson/document.h>

#include "fuzz_support.h"
#include "api/answerenvelope.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string answer = FuzzText(data, size);
    rapidjson::Document doc;
    const bool parsed = ParseAnswer(answer, doc, QV_ANSWER_SITE);
    const bool complete = HasEnvelope(doc, QV_ANSWER_SITE);
    const bool accepted = IsAccepted(doc, QV_ANSWER_SITE);
    const rapidjson::Value* body = AnswerData(doc);

    if (accepted) {
        const rapidjson::Value& errcode = doc["errcode"];
        FUZZ_CHECK(errcode.IsInt64() && errcode.GetInt64() == 0);
    }
    if (body != nullptr) FUZZ_CHECK(parsed && body->IsObject());
    if (complete) FUZZ_CHECK(parsed && doc.IsObject());
    return 0;
}
