/*
 * Opens an order's detail page and runs the actions of its buttons. Open fetches the order on a
 * worker, falls back to the order book, and then fills and shows the page. OnClick turns a button
 * name into an action for RunAction, which asks first, sends the action and fetches the order
 * again. Both remember the frame's Moves() at the start and compare it on return, so a late answer
 * does not change a page the cashier has moved on from.
 */
#include "ui/windows/orderdetailpage.h"

#include <cwchar>

#include "api/cwaimaiorder.h"
#include "api/orderbookday.h"
#include "api/requestfailure.h"
#include "helper/cdovatrekstring.h"
#include "print/journal/orderfrombook.h"
#include "ui/controls/orderlistui.h"
#include "ui/controls/waimaiorderinfoui.h"
#include "ui/controls/waimaiorderitemui.h"
#include "ui/windows/actionquestion.h"
#include "ui/windows/creceiptpreviewwnd.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/orderactions.h"

namespace {

constexpr wchar_t kPrefix[] = L"waimai_order_info_page_";
// Long enough to see the order's new state, short enough that the list is
// current before the cashier looks for the next order.
constexpr UINT kAfterActionRefreshMs = 1500;
constexpr int kDetailPage = 1;

std::wstring U(const std::string& text) { return CDovatrekString::Utf8ToUnicode(text); }

RefundFacts OrderFacts(const CWaimaiOrder& order, const std::wstring& caption) {
    return RefundFacts{caption, U(order.order_no), U(order.customer_name),
                       L"总计：￥" + U(CDovatrekString::DoubleToString(order.price, 2)),
                       RefundStatusText(order.refund_status)};
}

CWaimaiOrderInfoUI* InfoPage(CPaintManagerUI& pm) { return pm.FindControl<CWaimaiOrderInfoUI>(L"waimaiorder_info_page"); }

OrderListUI* List(CPaintManagerUI& pm) { return pm.FindControl<OrderListUI>(L"orderlist"); }

}  // namespace

void OrderDetailPage::Open(const std::string& id, const std::string& order_no) {
    OrderListUI* list = List(m_pm);
    if (!InfoPage(m_pm) || !list) return;
    // Taken before the request starts; a different value when the answer arrives means the cashier
    // went elsewhere.
    const unsigned view = m_frame.Moves();
    list->BeginBusy();
    m_frame.StartRequest([this, id, order_no, view] {
        CWaimaiOrder order;
        // Set up before the request whose failure it is to explain.
        RequestFailureWatch watch;
        const bool ok = order.InitData(id, order_no);
        const std::wstring reason = ok ? std::wstring() : RequestFailureText(watch.Reason());
        // Without the server the book's copy still shows what was ordered.
        std::int64_t seen_ms = 0;
        // The book is read only after a failed fetch, and fills the same order object, so the code
        // below shows either copy alike.
        const bool from_book = !ok && OrderFromBook(id, order, &seen_ms);
        return [this, view, order, ok, reason, order_no, from_book, seen_ms] {
            // Comes before the checks for a stale answer, so the list is released even when the
            // answer is dropped.
            if (OrderListUI* list = List(m_pm)) list->EndBusy();
            CWaimaiOrderInfoUI* page = InfoPage(m_pm);
            if (view != m_frame.Moves() || !page) return;
            if (!ok && !from_book) {
                m_frame.ShowNotice(OrderCaption("", order_no) + L" 打开详情失败：" + reason);
                return;
            }
            // Only the server's answer counts as handling the order; showing the book's copy
            // leaves its alert as it was.
            if (ok) m_frame.AlertHandled(order.id);
            page->SetOrder(order);
            page->ShowOrder(order);
            page->SetServerDown(from_book);
            m_frame.SelectSwitchPage(kDetailPage);
            if (from_book) {
                m_frame.ShowNotice(OrderCaption(order.restaurant_number, order_no) + L" " + reason +
                                   L"：显示本地记录（最后更新 " + U(LocalClock(seen_ms)) + L"）");
            }
        };
    });
}

// Names are matched whole. A known button returns true even when the page control is not found, so
// the caller need not look further.
bool OrderDetailPage::OnClick(const std::wstring& name, CControlUI* sender) {
    if (name == L"waimai_order_info_page_return") {
        m_frame.SelectSwitchPage(0);
        if (auto* list = m_pm.FindControl<OrderListUI>(L"orderlist")) list->Refresh();
        return true;
    }
    if (name == L"waimai_order_info_page_print") {
        if (CWaimaiOrderInfoUI* page = InfoPage(m_pm)) {
            const CWaimaiOrder& order = page->GetOrder();
            m_frame.PrintOrder(order.id, order.order_no, order.restaurant_number, sender);
        }
        return true;
    }
    if (name == L"waimai_order_info_page_preview") {
        if (CWaimaiOrderInfoUI* page = InfoPage(m_pm)) ShowReceiptPreview(m_pm.GetPaintWindow(), page->GetOrder());
        return true;
    }
    if (name == L"waimai_order_info_page_confirme" || name == L"waimai_order_info_page_success" ||
        name == L"waimai_order_info_page_fail" || name == L"waimai_order_info_page_agree" ||
        name == L"waimai_order_info_page_disagree") {
        // Cuts off the 23 characters of the prefix: "waimai_order_info_page_confirme" becomes
        // "confirme", the name RunOrderAction compares with.
        RunAction(name.substr(std::wcslen(kPrefix)));
        return true;
    }
    return false;
}

void OrderDetailPage::RunAction(const std::wstring& action) {
    CWaimaiOrderInfoUI* page = InfoPage(m_pm);
    if (!page) return;
    // Copied out before the question is asked, so the request names the order the cashier clicked
    // on, whatever the page holds later.
    const std::string id = page->GetOrder().id;
    const std::string order_no = page->GetOrder().order_no;
    const std::wstring caption = OrderCaption(page->GetOrder().restaurant_number, order_no);
    std::string reason;
    const unsigned view = m_frame.Moves();
    // A refused question and a move made while it was open both end here, before anything is sent
    // or marked busy.
    if (!AskBeforeAction(m_pm.GetPaintWindow(), action, OrderFacts(page->GetOrder(), caption), reason) ||
        view != m_frame.Moves()) {
        return;
    }
    page->BeginBusy();
    m_frame.StartRequest([this, action, id, order_no, caption, reason, view] {
        const OrderActionOutcome outcome = RunOrderAction(action, id, reason);
        CWaimaiOrder order;
        bool fetched = false;
        std::wstring refetch;
        // The order is fetched again only after the action succeeded. A failure here does not undo
        // the action, so its reason is kept apart from the action's own.
        if (outcome.ok) {
            RequestFailureWatch watch;
            fetched = order.InitData(id, order_no);
            if (!fetched) refetch = RequestFailureText(watch.Reason());
        }
        return [this, id, view, order, fetched, outcome, caption, refetch] {
            // Looked up again, since the pointer taken before the request may no longer be valid.
            CWaimaiOrderInfoUI* page = InfoPage(m_pm);
            if (!page) return;
            page->EndBusy();
            // Scheduled before the outcome is looked at, so the list is refreshed after a failure
            // too.
            m_frame.ScheduleListRefresh(kAfterActionRefreshMs);
            if (!outcome.ok) {
                m_frame.ShowNotice(caption + L" " + outcome.verb + L"失败：" + outcome.reason);
                return;
            }
            // Comes before the check for a move: the order was acted on, so its alert must end
            // even if the cashier has left the page.
            m_frame.AlertHandled(id);
            // The cashier left the page meanwhile: the notice and the list's
            // refresh tell the outcome, the page stays as it was left.
            if (view != m_frame.Moves()) {
                m_frame.ShowNotice(caption + L" " + outcome.done, true);
                return;
            }
            if (!fetched) {
                // The action stands, but the page keeps showing the order as it was before; the
                // notice says so.
                m_frame.ShowNotice(caption + L" " + outcome.done + L"，但刷新详情失败：" + refetch);
                return;
            }
            m_frame.ShowNotice(caption + L" " + outcome.done, true);
            page->SetOrder(order);
            page->ShowOrder(order);
        };
    });
}
