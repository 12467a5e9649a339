/*
 * Searches two sources for the typed text and merges what they give. Run asks the order book on a
 * worker and sets a timer; when that elapses, Scan reads today's server lists in the background.
 * Both answers end in Show, which merges m_inBook with m_scanned. A book answer belongs to one
 * text and is dropped once m_generation has moved on, while a scan fits whatever text is typed and
 * serves later searches too.
 */
#include "ui/windows/ordersearchbox.h"

#include "ui/controls/orderlistui.h"
#include "helper/cdovatrekstring.h"
#include "print/journal/foundorders.h"
#include "api/orderbookday.h"
#include "print/journal/orderbookfeed.h"
#include "api/orderlistquery.h"
#include "platform/ui/uiedit.h"
#include "platform/ui/uitimer.h"
#include "ui/windows/cmainwnd_timers.h"
#include "ui/async/windowrequests.h"

namespace {

constexpr std::size_t kMostFound = 50;

}  // namespace

OrderSearchBox::OrderSearchBox(CPaintManagerUI& pm, std::function<OrderListUI*()> list)
    : m_pm(pm), m_list(std::move(list)) {}

HWND OrderSearchBox::Window() const { return m_pm.GetPaintWindow(); }

// m_typed is never left as blanks alone, since OnTextChanged sends such text to Clear.
bool OrderSearchBox::Active() const { return !m_typed.empty(); }

bool OrderSearchBox::HasFocus() const {
    CControlUI* box = m_pm.FindControl(L"waimai_order_search");
    return box != nullptr && m_pm.GetFocus() == box;
}

void OrderSearchBox::Focus() {
    auto* box = m_pm.FindControl<CEditUI>(L"waimai_order_search");
    if (box == nullptr) return;
    box->SetFocus();
}

void OrderSearchBox::OnTextChanged() {
    CControlUI* box = m_pm.FindControl(L"waimai_order_search");
    if (box == nullptr) return;
    const std::string typed = CDovatrekString::UnicodeToUtf8(box->GetText());
    // If the SetText in Clear raises a text change, it ends here: m_typed is already empty.
    if (typed == m_typed) return;
    if (typed.find_first_not_of(" \t") == std::string::npos) {
        Clear(true);
        return;
    }
    m_typed = typed;
    if (CControlUI* clear = m_pm.FindControl(L"waimai_order_search_clear")) clear->SetVisible(true);
    // Lets the list repeat the search with the server's pages read again. Clear takes the callback
    // back.
    if (OrderListUI* list = m_list()) list->SetSearch([this] { Run(true); });
    Run(false);
}

void OrderSearchBox::Clear(bool refresh) {
    ::KillTimer(Window(), kSearchTimer);
    // Drops the answer of a book search still running.
    ++m_generation;
    // Read before m_typed is emptied, because Active() depends on it. Clearing an idle box then
    // fetches nothing.
    const bool was_active = Active();
    m_typed.clear();
    m_search = OrderSearch();
    m_inBook.clear();
    if (CControlUI* box = m_pm.FindControl(L"waimai_order_search")) box->SetText(L"");
    if (CControlUI* clear = m_pm.FindControl(L"waimai_order_search_clear")) clear->SetVisible(false);
    OrderListUI* list = m_list();
    if (list == nullptr) return;
    list->SetSearch(nullptr);
    if (refresh && was_active) list->Refresh();
}

void OrderSearchBox::Run(bool rescan) {
    const unsigned generation = ++m_generation;
    m_search = OrderSearch::Parse(m_typed);
    ::KillTimer(Window(), kSearchTimer);
    // The text holds nothing to search for, so neither source is asked and Show gives the hint on
    // what to type.
    if (m_search.Empty()) {
        m_inBook.clear();
        Show();
        return;
    }
    // Without pages `fresh` below is false, so the server is read again.
    if (rescan) m_scanned.reset();
    const OrderSearch search = m_search;
    windowrequests::Start(Window(), [this, generation, search] {
        std::vector<BookOrder> found;
        if (auto book = orderbook::Reader()) found = book->Search(search, static_cast<int>(kMostFound));
        return windowrequests::Apply([this, generation, found] {
            // Typing "3" and then "37" may give generations 1 and 2; the answer for 1 then finds 2
            // here and is dropped.
            if (generation != m_generation) return;
            m_inBook = found;
            Show();
        });
    });
    const bool fresh = m_scanned && std::chrono::steady_clock::now() - m_scannedAt < kScanFresh;
    // Each text restarts the 300 ms, so the server is asked only after a pause. No timer is needed
    // while a scan runs, as its answer is shown for the text typed by then.
    if (!fresh && !m_scanning) ::SetTimer(Window(), kSearchTimer, kTypingPauseMs);
}

void OrderSearchBox::OnTimer() {
    ::KillTimer(Window(), kSearchTimer);
    if (Active() && !m_scanning) Scan();
}

void OrderSearchBox::Scan() {
    // Keeps a second scan from starting until this one's answer clears it.
    m_scanning = true;
    const std::string today = LocalDay(WallClockMs());
    windowrequests::StartBackground(Window(), [this, today] {
        auto scanned = std::make_shared<TodayLists>(ScanTodayListsOnServer(today));
        for (int type = 1; type <= 7; ++type) {
            std::vector<std::string> ids;
            for (const ListedOrder& order : scanned->orders) {
                if (order.type == type) ids.push_back(order.id);
            }
            // Called for each of the seven types, also with no ids when a list is empty.
            orderbook::NoteListed(type, std::move(ids));
        }
        return windowrequests::Apply([this, scanned] {
            m_scanning = false;
            // Kept even if the box was cleared meanwhile; a search within the next 30 s uses it.
            m_scanned = scanned;
            m_scannedAt = std::chrono::steady_clock::now();
            if (Active()) Show();
        });
    });
    // Shows the book's finds again, now with the text that the server is being searched.
    Show();
}

void OrderSearchBox::Show() {
    OrderListUI* list = m_list();
    if (list == nullptr || !Active()) return;
    if (m_search.Empty()) {
        FoundView view;
        view.caption = L"搜索结果";
        view.empty = L"请输入流水号（如 #37）、订单号中的 4 位以上数字或手机尾号 4 位";
        list->ShowFound({}, view);
        return;
    }
    static const std::vector<ListedOrder> kNone;
    const std::vector<FoundOrder> found =
        MergeFound(m_search, m_inBook, m_scanned ? m_scanned->orders : kNone, kMostFound);
    FoundView view;
    view.caption = L"找到 " + std::to_wstring(found.size()) + L" 单";
    view.empty = L"没有找到订单：" + CDovatrekString::Utf8ToUnicode(m_typed);
    // A scan under way comes first: the warning about an incomplete answer waits until no scan is
    // running.
    if (m_scanning || !m_scanned) {
        view.empty = L"本地记录中没有，正在搜索服务器…";
    } else if (!m_scanned->complete) {
        view.note = L"服务器不可用：今天的订单可能没有找全";
        view.server_down = true;
    }
    list->ShowFound(found, view);
}
