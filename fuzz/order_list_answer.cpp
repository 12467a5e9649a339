// A page of an order list answer, read the way the order list reads it: the
// envelope, the list's "count" into pages, and each row object's texts.
#include <rapidjson/document.h>

#include "fuzz_support.h"
#include "api/answerenvelope.h"
#include "api/jsonfieldreader.h"
#include "api/orderlistquery.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rapidjson::Document doc;
    const std::string answer = FuzzText(data, size);
    if (!ParseAnswer(answer, doc, QV_ANSWER_SITE) || !HasEnvelope(doc, QV_ANSWER_SITE) ||
        !IsAccepted(doc, QV_ANSWER_SITE)) {
        return 0;
    }
    const rapidjson::Value no_data;
    const rapidjson::Value* body = AnswerData(doc);
    const JsonFieldReader list(body != nullptr ? *body : no_data);

    const int count = OrderListCount(list.Find("count"));
    const int pages = OrderListPageCount(count);
    FUZZ_CHECK(pages >= 1);
    // Enough pages for every order, and no page more than needed.
    FUZZ_CHECK(static_cast<long long>(pages) * kOrderListPageSize >= count);
    if (count > kOrderListPageSize) {
        FUZZ_CHECK(static_cast<long long>(pages - 1) * kOrderListPageSize < count);
    }

    if (const rapidjson::Value* rows = list.Array("rows")) {
        for (const rapidjson::Value& row : rows->GetArray()) {
            const JsonFieldReader r(row);
            std::string id;
            std::string order_no;
            std::string price;
            r.Text("id", id);
            r.Text("order_no", order_no);
            r.Text("price", price);
        }
    }
    return 0;
}
