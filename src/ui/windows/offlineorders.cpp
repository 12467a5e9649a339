/*
 * Puts today's orders from the local book in the list's place while the server is unavailable, and
 * goes back once it answers. Show hooks the list's refresh, starts the probe timer and loads the
 * first page. Load reads the book in a window request, and Probe asks the server in a background
 * one; both change members only in the closure they return. Leave undoes the hook and the timer.
 */
#include "ui/windows/offlineorders.h"


#include "ui/controls/orderlistui.h"
#include "api/cquorvinhttpclient.h"
#include "api/answerenvelope.h"
#include "print/journal/foundorders.h"
#include "print/journal/orderbook.h"
#include "api/orderbookday.h"
#include "print/journal/orderbookfeed.h"
#include "api/orderlistquery.h"
#include "api/todaylists.h"
#include "platform/ui/uitimer.h"
#include "ui/windows/cmainwnd_timers.h"
#include "ui/async/windowrequests.h"

namespace {

// Any reply is not enough: it must parse, carry the envelope and be accepted, so an error page
// keeps the local view open.
bool ListAnswered(const std::string& response) {
    rapidjson::Document doc;
    return ParseAnswer(response, doc, QV_ANSWER_SITE) && HasEnvelope(doc, QV_ANSWER_SITE) &&
           IsAccepted(doc, QV_ANSWER_SITE);
}

UINT g_probe_ms = 10000;

}  // namespace

void OfflineOrders::SetProbeInterval(UINT ms) { g_probe_ms = ms; }

OfflineOrders::OfflineOrders(CPaintManagerUI& pm, std::function<OrderListUI*()> list)
    : m_pm(pm), m_list(std::move(list)) {}

void OfflineOrders::Show() {
    OrderListUI* list = m_list();
    if (list == nullptr) return;
    m_active = true;
    m_page = 0;
    // A refresh asks the server first; the book stays until it answers.
    list->SetSearch([this] {
        Load();
        Probe();
    });
    ::SetTimer(Window(), kOfflineProbeTimer, g_probe_ms);
    Load();
}

void OfflineOrders::Leave(bool refresh) {
    if (!m_active) return;
    m_active = false;
    // Outdates a Load still under way, so its result cannot overwrite the server's list.
    ++m_view;
    ::KillTimer(Window(), kOfflineProbeTimer);
    OrderListUI* list = m_list();
    if (list == nullptr) return;
    // The hook goes before the refresh; otherwise the refresh would run Load and Probe again.
    list->SetSearch(nullptr);
    if (refresh) list->Refresh();
}

void OfflineOrders::LastPage() {
    if (m_page > 0) --m_page;
    Load();
}

void OfflineOrders::NextPage() {
    // Pages count from 0. With 45 orders at twenty to a page, page 1 may move on (40 < 45) but
    // page 2 may not (60 < 45 fails).
    if ((m_page + 1) * kOrderListPageSize < m_count) ++m_page;
    Load();
}

void OfflineOrders::Load() {
    // View and page are copied here, so paging on during the read does not change what this
    // request fetches.
    const unsigned view = ++m_view;
    const int page = m_page;
    windowrequests::Start(Window(), [this, view, page] {
        std::vector<FoundOrder> found;
        int count = 0;
        if (auto book = orderbook::Reader()) {
            // Worked out anew for each load, so a page opened after midnight shows the new day.
            const std::string today = LocalDay(WallClockMs());
            count = book->CountDay(today);
            for (const BookOrder& order : book->Day(today, page * kOrderListPageSize, kOrderListPageSize)) {
                found.push_back(FoundInBook(order));
            }
        }
        return windowrequests::Apply([this, view, page, found, count] {
            OrderListUI* list = m_list();
            if (view != m_view || !m_active || list == nullptr) return;
            m_count = count;
            FoundView shown;
            const int pages = OrderListPageCount(count);
            shown.caption = L"第 " + std::to_wstring(page + 1) + L"页/共 " + std::to_wstring(pages) + L"页";
            shown.empty = L"今天还没有本地记录";
            shown.note = L"服务器不可用：今天的本地记录（" + std::to_wstring(count) + L" 单）";
            shown.server_down = true;
            shown.back = page > 0;
            shown.forward = page + 1 < pages;
            list->ShowFound(found, shown);
        });
    });
}

void OfflineOrders::OnTimer() {
    if (!m_active) {
        ::KillTimer(Window(), kOfflineProbeTimer);
        return;
    }
    Probe();
}

void OfflineOrders::Probe() {
    OrderListUI* list = m_list();
    // One probe at a time: a server slower than the timer does not pile up requests.
    if (m_probing || list == nullptr) return;
    m_probing = true;
    const int type = list->GetType();
    windowrequests::StartBackground(Window(), [this, type] {
        std::string response;
        const bool answered = FetchListPage(type, 1, response) && ListAnswered(response);
        return windowrequests::Apply([this, answered] {
            m_probing = false;
            // Does nothing when the cashier has already left the local view.
            if (answered) Leave(true);
        });
    });
}
