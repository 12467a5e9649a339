/*
 * Puts the number of orders on two tabs. Refresh fetches the counts on a background worker and
 * returns a closure that hands them to Show, which other code may also call with a count it
 * already has. A failed fetch travels as -1 and leaves the tab as it is.
 */
#include "ui/windows/ordertabcounts.h"

#include <map>
#include <string>

#include "api/cquorvinhttpclient.h"
#include "api/answerenvelope.h"
#include "api/jsonfieldreader.h"
#include "api/orderlistquery.h"
#include "ui/async/windowrequests.h"

namespace {

struct CountedTab {
    int type;
    const wchar_t* option;
    const wchar_t* caption;
};
// Refresh fetches one count per row. Show ignores a type without a row, so callers may pass any
// list's.
constexpr CountedTab kCountedTabs[] = {{1, L"waimai_open_switch", L"新订单"},
                                       {7, L"waimai_refund_switch", L"退款单"}};

// The list's total, or -1 when the answer gives none.
int FetchCount(int type) {
    std::map<std::string, std::string> params;
    params["page"] = "1";
    std::string response;
    // The first page is enough, as its "count" field gives the total.
    CQuorvinHttpClient::RequestOld(OrderListPath(type), params, response);
    rapidjson::Document doc;
    if (!ParseAnswer(response, doc, QV_ANSWER_SITE) || !HasEnvelope(doc, QV_ANSWER_SITE) ||
        !IsAccepted(doc, QV_ANSWER_SITE)) {
        return -1;
    }
    const rapidjson::Value* data = AnswerData(doc);
    if (data == nullptr) return -1;
    return OrderListCount(JsonFieldReader(*data).Find("count"));
}

}  // namespace

void OrderTabCounts::Show(int type, int count) {
    for (const CountedTab& tab : kCountedTabs) {
        if (tab.type != type) continue;
        CControlUI* option = m_pm.FindControl(tab.option);
        if (!option || count < 0) return;
        // A count of 3 gives "新订单 3"; 0 gives the bare caption.
        option->SetText(count > 0 ? std::wstring(tab.caption) + L" " + std::to_wstring(count) : tab.caption);
    }
}

void OrderTabCounts::Refresh() {
    windowrequests::StartBackground(m_pm.GetPaintWindow(), [this] {
        std::map<int, int> counts;
        for (const CountedTab& tab : kCountedTabs) counts[tab.type] = FetchCount(tab.type);
        return [this, counts] {
            for (const auto& [type, count] : counts) Show(type, count);
        };
    });
}
