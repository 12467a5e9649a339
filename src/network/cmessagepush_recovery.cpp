#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <vector>

#include "loginit.h"
#include "network/cmessagepush.h"
#include "network/cmessagepush_frame.h"
#include "network/cquorvinhttpclient.h"
#include "order/answerenvelope.h"
#include "order/jsonfieldreader.h"
#include "order/orderlistquery.h"
#include "params.h"

namespace {

constexpr int kNewOrderList = 1;
constexpr long kDefaultWindowMinutes = 120;
// A list that claims more pages than this is not believed.
constexpr int kMaxPages = 100;

struct ListedOrder {
    std::string id;
    std::string order_no;
    std::time_t placed = 0;
};

long WindowMinutes() {
    const std::string text = GetParam("setting_waimai_recover_minutes");
    char* end = nullptr;
    const long minutes = std::strtol(text.c_str(), &end, 10);
    return text.empty() || *end != '\0' || minutes <= 0 ? kDefaultWindowMinutes : minutes;
}

// The vendor's order times are its own wall clock, China Standard Time
// (UTC+8, no summer time), whatever zone this PC is set to.
constexpr std::time_t kVendorUtcOffset = 8 * 3600;

// "2026-12-14 08:55:00", vendor time, as seconds since 1970 UTC; false when
// it is not such a text.
bool ParseOrderTime(const std::string& text, std::time_t& when) {
    std::tm vendor{};
    if (!strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &vendor)) return false;
    when = timegm(&vendor) - kVendorUtcOffset;
    return true;
}

}  // namespace

void CMessagePush::RecoverMissedOrders() {
    const std::time_t oldest = std::time(nullptr) - WindowMinutes() * 60;
    std::vector<ListedOrder> missed;
    int pages = 1;
    for (int page = 1; page <= pages && page <= kMaxPages && m_running; ++page) {
        std::string response;
        CQuorvinHttpClient::RequestOld(OrderListPath(kNewOrderList), {{"page", std::to_string(page)}}, response);
        rapidjson::Document doc;
        if (!ParseAnswer(response, doc, QV_ANSWER_SITE) || !HasEnvelope(doc, QV_ANSWER_SITE) ||
            !IsAccepted(doc, QV_ANSWER_SITE)) {
            LOG_INFO("missed order recovery: new order list page " << page << " not fetched");
            break;
        }
        const rapidjson::Value no_data;
        const rapidjson::Value* data = AnswerData(doc);
        const JsonFieldReader answer(data != nullptr ? *data : no_data);
        pages = OrderListPageCount(OrderListCount(answer.Find("count")));
        const rapidjson::Value* rows = answer.Array("rows");
        if (rows == nullptr) break;
        for (const rapidjson::Value& row : rows->GetArray()) {
            if (!row.IsObject()) continue;
            const JsonFieldReader fields(row);
            ListedOrder order;
            std::string placed;
            fields.Text("id", order.id);
            fields.Text("order_no", order.order_no);
            fields.Text("init_date", placed);
            // Ids go into signed form bodies as they are: taken only in the form a push may carry.
            if (!IsPlainOrderId(order.id) || !IsPlainOrderId(order.order_no)) {
                LOG_INFO("missed order recovery: row without a plain id or order no skipped");
                continue;
            }
            if (!ParseOrderTime(placed, order.placed)) {
                LOG_INFO("missed order recovery: order time unreadable, skipped, order no:" << order.order_no);
                continue;
            }
            if (order.placed >= oldest) missed.push_back(order);
        }
    }
    // Lists run newest first; within one second the oldest goes first too.
    std::reverse(missed.begin(), missed.end());
    std::stable_sort(missed.begin(), missed.end(),
                     [](const ListedOrder& a, const ListedOrder& b) { return a.placed < b.placed; });
    std::vector<NamedOrder> listed;
    for (const ListedOrder& order : missed) listed.push_back(NamedOrder{order.id, order.order_no});
    const int recovered = m_intake->TakeInListed(listed, GetParam("setting_is_new_waimai_voice") == "1",
                                                 GetParam("setting_is_new_waimai_autoconfirm") == "1",
                                                 [this] { return m_running.load(); });
    if (!m_running) return;
    LOG_INFO("missed order recovery done: " << recovered << " of " << missed.size() << " recent orders were new");
}
