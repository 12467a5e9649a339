#include "push/neworderlistpage.h"

#include <rapidjson/document.h>

#include "base/loginit.h"
#include "push/cmessagepush_frame.h"
#include "api/answerenvelope.h"
#include "api/jsonfieldreader.h"
#include "api/orderlistquery.h"

namespace {

constexpr std::time_t kVendorUtcOffset = 8 * 3600;

}  // namespace

bool ParseVendorOrderTime(const std::string& text, std::time_t& when) {
    std::tm vendor{};
    if (!strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &vendor)) return false;
    when = timegm(&vendor) - kVendorUtcOffset;
    return true;
}

bool ReadNewOrderListPage(const std::string& response, int page, std::time_t oldest, std::vector<NewOrderRow>& rows,
                          int& pages) {
    rapidjson::Document doc;
    if (!ParseAnswer(response, doc, QV_ANSWER_SITE) || !HasEnvelope(doc, QV_ANSWER_SITE) ||
        !IsAccepted(doc, QV_ANSWER_SITE)) {
        LOG_INFO("missed order recovery: new order list page " << page << " not fetched");
        return false;
    }
    const rapidjson::Value no_data;
    const rapidjson::Value* data = AnswerData(doc);
    const JsonFieldReader answer(data != nullptr ? *data : no_data);
    pages = OrderListPageCount(OrderListCount(answer.Find("count")));
    const rapidjson::Value* listed = answer.Array("rows");
    if (listed == nullptr) return false;
    for (const rapidjson::Value& row : listed->GetArray()) {
        if (!row.IsObject()) continue;
        const JsonFieldReader fields(row);
        NewOrderRow order;
        std::string placed;
        fields.Text("id", order.id);
        fields.Text("order_no", order.order_no);
        fields.Text("init_date", placed);
        // Ids go into signed form bodies as they are: taken only in the form a push may carry.
        if (!IsPlainOrderId(order.id) || !IsPlainOrderId(order.order_no)) {
            LOG_INFO("missed order recovery: row without a plain id or order no skipped");
            continue;
        }
        if (!ParseVendorOrderTime(placed, order.placed)) {
            LOG_INFO("missed order recovery: order time unreadable, skipped, order no:" << order.order_no);
            continue;
        }
        if (order.placed >= oldest) rows.push_back(order);
    }
    return true;
}
