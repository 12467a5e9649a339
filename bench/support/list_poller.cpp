/*
 * Walks the new-order list on a thread of its own and sends a push frame for each id not met
 * before. The constructor fills the set of seen ids before the thread starts and only the thread
 * uses it afterwards, so it needs no lock. A failed answer ends a walk with the rows found so far;
 * a later poll can still pick up the rest.
 */
#include "support/list_poller.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "api/cquorvinhttpclient.h"
#include "api/answerenvelope.h"
#include "api/jsonfieldreader.h"
#include "api/orderlistquery.h"
#include "support/burst_orders.h"

namespace {
constexpr int kNewOrderList = 1;
}  // namespace

ListPoller::ListPoller(vendorsim::VendorSim& sim, std::chrono::steady_clock::time_point first)
    : m_sim(sim) {
    for (const auto& order : Listed()) m_seen.insert(order.first);
    m_thread = std::thread([this, first] { Run(first); });
}

ListPoller::~ListPoller() {
    m_stop = true;
    m_thread.join();
}

void ListPoller::Run(std::chrono::steady_clock::time_point next) {
    while (!m_stop) {
        while (!m_stop && std::chrono::steady_clock::now() < next) {
            // Slices of at most 50 ms let the destructor's join return soon.
            std::this_thread::sleep_until(std::min(next, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
        }
        if (m_stop) return;
        Poll();
        ++m_polls;
        // Counted from the schedule, not from the end of the poll: after one lasting 2.5 s, the
        // two already due follow at once.
        next += std::chrono::seconds(1);
    }
}

std::vector<std::pair<std::string, std::string>> ListPoller::Listed() {
    std::vector<std::pair<std::string, std::string>> found;
    int pages = 1;
    for (int page = 1; page <= pages; ++page) {
        std::string response;
        CQuorvinHttpClient::RequestOld(OrderListPath(kNewOrderList), {{"page", std::to_string(page)}}, response);
        rapidjson::Document doc;
        if (!ParseAnswer(response, doc, QV_ANSWER_SITE) || !HasEnvelope(doc, QV_ANSWER_SITE) ||
            !IsAccepted(doc, QV_ANSWER_SITE) || AnswerData(doc) == nullptr) {
            break;
        }
        const JsonFieldReader answer(*AnswerData(doc));
        // The first answer replaces the starting bound of 1, and each later page refreshes it.
        pages = OrderListPageCount(OrderListCount(answer.Find("count")));
        const rapidjson::Value* rows = answer.Array("rows");
        if (rows == nullptr) break;
        for (const rapidjson::Value& row : rows->GetArray()) {
            if (!row.IsObject()) continue;
            const JsonFieldReader fields(row);
            std::string id;
            std::string order_no;
            fields.Text("id", id);
            fields.Text("order_no", order_no);
            found.emplace_back(id, order_no);
        }
    }
    // Lists run newest first.
    std::reverse(found.begin(), found.end());
    return found;
}

void ListPoller::Poll() {
    for (const auto& [id, order_no] : Listed()) {
        // An order arriving between two page requests can shift a row onto the next page, listing
        // it twice; insert lets only the first through.
        if (m_seen.insert(id).second) m_sim.push().PushText(NewOrderText(id, order_no));
    }
}
