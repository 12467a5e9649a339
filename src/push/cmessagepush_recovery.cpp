#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "api/cquorvinhttpclient.h"
#include "push/neworderlistpage.h"
#include "api/orderlistquery.h"
#include "base/params.h"

namespace {

constexpr int kNewOrderList = 1;
constexpr long kDefaultWindowMinutes = 120;
// A list that claims more pages than this is not believed.
constexpr int kMaxPages = 100;

long WindowMinutes() {
    const std::string text = GetParam("setting_waimai_recover_minutes");
    char* end = nullptr;
    const long minutes = std::strtol(text.c_str(), &end, 10);
    return text.empty() || *end != '\0' || minutes <= 0 ? kDefaultWindowMinutes : minutes;
}

}  // namespace

void CMessagePush::RecoverMissedOrders() {
    const std::time_t oldest = std::time(nullptr) - WindowMinutes() * 60;
    std::vector<NewOrderRow> missed;
    int pages = 1;
    for (int page = 1; page <= pages && page <= kMaxPages && m_running; ++page) {
        std::string response;
        CQuorvinHttpClient::RequestOld(OrderListPath(kNewOrderList), {{"page", std::to_string(page)}}, response);
        if (!ReadNewOrderListPage(response, page, oldest, missed, pages)) break;
    }
    // Lists run newest first; within one second the oldest goes first too.
    std::reverse(missed.begin(), missed.end());
    std::stable_sort(missed.begin(), missed.end(),
                     [](const NewOrderRow& a, const NewOrderRow& b) { return a.placed < b.placed; });
    if (!m_running) return;
    // The engine takes the unknown ones in, and says how many were new.
    std::vector<NamedOrder> listed;
    for (const NewOrderRow& order : missed) listed.push_back(NamedOrder{order.id, order.order_no});
    m_engine->Post(ev::Listed{m_account, std::move(listed), GetParam("setting_is_new_waimai_voice") == "1",
                              GetParam("setting_is_new_waimai_autoconfirm") == "1"});
}
