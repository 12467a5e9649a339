/*
 * Collects the rows of the server's order lists into one TodayLists, fetching page after page
 * through a callback. Each answer is parsed and checked, its rows are copied out as text, and the
 * page's own dates and the total count decide whether the next page is asked for. Rows gathered
 * before a failure or refusal stay in the result, with complete set to false.
 */
#include "api/todaylists.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>

#include "api/cquorvinhttpclient.h"
#include "api/answerenvelope.h"
#include "api/jsonfieldreader.h"
#include "api/orderbookday.h"
#include "api/orderlistquery.h"

namespace {

std::string Json(const rapidjson::Value& value) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    value.Accept(writer);
    return std::string(out.GetString(), out.GetSize());
}

// False when the answer was no list: the scan of this list stops there.
bool ReadPage(int type, const std::string& response, const std::string& today, TodayLists& lists, bool& more,
              int page) {
    rapidjson::Document doc;
    // The order matters: || stops at the first failure, so the envelope is looked at only in a
    // document that parsed.
    if (!ParseAnswer(response, doc, QV_ANSWER_SITE) || !HasEnvelope(doc, QV_ANSWER_SITE) ||
        !IsAccepted(doc, QV_ANSWER_SITE)) {
        return false;
    }
    // Stands in for absent data, so the reader is never built through a null pointer.
    const rapidjson::Value no_data;
    const rapidjson::Value* data = AnswerData(doc);
    const JsonFieldReader answer(data != nullptr ? *data : no_data);
    const rapidjson::Value* rows = answer.Array("rows");
    bool any_today = false;
    if (rows != nullptr) {
        for (const rapidjson::Value& row : rows->GetArray()) {
            if (!row.IsObject()) continue;
            ListedOrder order;
            order.type = type;
            const JsonFieldReader r(row);
            r.Text("id", order.id);
            r.Text("order_no", order.order_no);
            r.Text("restaurant_number", order.restaurant_number);
            r.Text("customer_phone", order.phone);
            r.Text("init_date", order.init_date);
            // Kept as text because row belongs to doc, which is gone when this function returns.
            order.row = Json(row);
            // A row without a readable date may be today's: paging goes on.
            const std::string day = DayOfOrderDate(order.init_date);
            // Days compare as text, which is right only while both sides are year-first and
            // zero-padded: "2026-12-14" >= "2026-12-13".
            if (day.empty() || day >= today) any_today = true;
            // A row without an id is dropped, yet it has already counted for paging.
            if (!order.id.empty()) lists.orders.push_back(std::move(order));
        }
    }
    // With 3 pages, a row of today on page 2 asks for page 3, which ends the list whatever it
    // holds. A page without rows ends it too.
    more = any_today && page < OrderListPageCount(OrderListCount(answer.Find("count")));
    return true;
}

}  // namespace

TodayLists ScanTodayLists(const ListPageFetch& fetch, const std::string& today, int max_pages) {
    TodayLists lists;
    for (int type = 1; type <= 7; ++type) {
        for (int page = 1; page <= max_pages; ++page) {
            std::string response;
            bool more = false;
            // An unreachable server would only make every other list wait as long.
            if (!fetch(type, page, response)) {
                lists.complete = false;
                return lists;
            }
            if (!ReadPage(type, response, today, lists, more, page)) {
                lists.complete = false;
                break;
            }
            if (!more) break;
        }
    }
    return lists;
}

bool FetchListPage(int type, int page, std::string& response) {
    std::map<std::string, std::string> params;
    params["page"] = std::to_string(page);
    return CQuorvinHttpClient::RequestOld(OrderListPath(type), params, response);
}

TodayLists ScanTodayListsOnServer(const std::string& today) { return ScanTodayLists(FetchListPage, today); }
