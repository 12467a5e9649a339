// The order requests of the list rows and the detail page. Each runs on a
// worker while its page is busy; its answer is dropped when the cashier has
// moved on to another list, page or tab meanwhile.
#include <cwchar>

#include "ui/controls/orderlistui.h"
#include "ui/controls/waimaiorderinfoui.h"
#include "ui/controls/waimaiorderitemui.h"
#include "helper/cdovatrekstring.h"
#include "push/cmessagepush.h"
#include "helper/cdovatrekstring.h"
#include "api/cwaimaiorder.h"
#include "api/orderbookday.h"
#include "print/journal/orderfrombook.h"
#include "ui/windows/cconfirmdlg.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/orderactions.h"
#include "ui/windows/refundquestion.h"
#include "api/requestfailure.h"
#include "ui/async/windowrequests.h"

namespace {

// The rest of a button's name after the prefix is the action itself: "waimai_order_list_agree"
// gives "agree", which AskBeforeAction and RunOrderAction take as it is.
constexpr wchar_t kListPrefix[] = L"waimai_order_list_";
constexpr wchar_t kInfoPrefix[] = L"waimai_order_info_page_";
// Long enough to see the row's new state, short enough that the list is
// current before the cashier looks for the next order.
constexpr UINT kAfterActionRefreshMs = 1500;

// Actions that cannot be undone ask once; "fail" also asks why, a refund
// names what the cashier decides on. False when the cashier backed out.
bool AskBeforeAction(HWND owner, const std::wstring& action, const RefundFacts& facts, std::string& reason) {
    if (action == L"fail") {
        return AskReason(owner, L"设为无效", L"确定将订单 " + facts.caption + L" 设为无效？请选择原因：", reason);
    }
    if (action == L"agree") return AskConfirm(owner, L"同意退款", RefundQuestion(true, facts));
    if (action == L"disagree") return AskConfirm(owner, L"拒绝退款", RefundQuestion(false, facts));
    // Other actions, such as "confirme", go ahead without a question and leave the reason empty.
    return true;
}

std::wstring U(const std::string& text) { return CDovatrekString::Utf8ToUnicode(text); }

// Takes the refund state from the label the cashier sees; a missing or hidden label gives an empty
// text. The row's price is already text, unlike the number in OrderFacts.
RefundFacts RowFacts(CWaimaiOrderItemUI* row, const std::wstring& caption) {
    CControlUI* state = row->FindSubControl(L"waimai_order_list_refund_status");
    return RefundFacts{caption, U(row->order_no), U(row->customer_name), L"价格：" + U(row->price),
                       state && state->IsVisible() ? state->GetText() : std::wstring()};
}

RefundFacts OrderFacts(const CWaimaiOrder& order, const std::wstring& caption) {
    return RefundFacts{caption, U(order.order_no), U(order.customer_name),
                       L"总计：￥" + U(CDovatrekString::DoubleToString(order.price, 2)),
                       RefundStatusText(order.refund_status)};
}

// Items that are not order rows are skipped. Null means the order is no longer in the list, which
// callers must expect after a refresh.
CWaimaiOrderItemUI* FindRow(OrderListUI* list, const std::string& id) {
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* row = dynamic_cast<CWaimaiOrderItemUI*>(list->GetItemAt(i));
        if (row && row->GetOrderId() == id) return row;
    }
    return nullptr;
}

}  // namespace

// Works in two steps: the function passed in runs on a worker and must keep away from the
// controls, and the function it returns is the answer, applied in the window.
void CMainWnd::StartRequest(std::function<std::function<void()>()> request) {
    windowrequests::Start(m_hWnd, std::move(request));
    ShowBusy();
}

void CMainWnd::ShowBusy() {
    // Reads the number of pending requests each time, so one answer does not hide the sign while
    // another request still runs.
    if (CControlUI* busy = m_pm.FindControl(L"main_busy")) busy->SetVisible(windowrequests::Pending(m_hWnd) > 0);
}

void CMainWnd::OnOrderListAction(TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName();
    CControlUI* box = msg.pSender->GetParent();
    // The button sits in a box inside the row, so the row is its grandparent. A change of the
    // row's layout that adds or removes a level makes the cast fail and the click do nothing.
    auto* row = dynamic_cast<CWaimaiOrderItemUI*>(box ? box->GetParent() : nullptr);
    OrderListUI* list = OrderList();
    if (!row || !list) return;
    // Printing and opening details change nothing on the order, so they leave before the question
    // and start requests of their own.
    if (name == L"waimai_order_list_print") {
        PrintOrder(row->GetOrderId(), row->GetOrderNo(), row->restaurant_number, msg.pSender);
        return;
    }
    if (name == L"waimai_order_list_info") {
        OpenOrderInfo(row->GetOrderId(), row->GetOrderNo());
        return;
    }
    const std::wstring action = name.substr(std::wcslen(kListPrefix));
    // The id and caption are copied out of the row here, because the question and the worker both
    // outlast the row.
    const std::string id = row->GetOrderId();
    const std::wstring caption = OrderCaption(row->restaurant_number, row->GetOrderNo());
    std::string reason;
    // The rows may be rebuilt while the question is open: the row is not used
    // after it.
    const unsigned view = m_view;
    // The question must be asked before the views are compared: messages are handled while it is
    // open, and the cashier's list may change under it. A yes given for a list that has since gone
    // is not carried out.
    if (!AskBeforeAction(m_hWnd, action, RowFacts(row, caption), reason) || view != m_view) return;
    // Every BeginBusy needs its EndBusy in the answer, whatever the outcome.
    list->BeginBusy();
    StartRequest([this, action, id, caption, reason, view] {
        const OrderActionOutcome outcome = RunOrderAction(action, id, reason);
        return [this, id, caption, view, outcome] {
            // Looked up again instead of captured, since the control of the time of the click may
            // be gone when the answer comes.
            OrderListUI* list = OrderList();
            // Comes before the test of the view, or a cashier who moved on would find the list
            // still busy.
            if (list) list->EndBusy();
            if (view != m_view || !list) return;
            ScheduleListRefresh(kAfterActionRefreshMs);
            if (!outcome.ok) {
                ShowNotice(caption + L" " + outcome.verb + L"失败：" + outcome.reason);
                return;
            }
            ShowNotice(caption + L" " + outcome.done, true);
            AlertHandled(id);
            // The row is found by id, as the list may have been refilled during the request. Until
            // the delayed refresh it shows the outcome in place.
            if (CWaimaiOrderItemUI* shown = FindRow(list, id)) {
                shown->ShowDone(outcome.done);
                // The row has just changed its looks; the time of such a change is what IsSlip
                // measures a click against.
                list->NoteLayoutChange();
            }
        };
    });
}

// Loads an order and shows it on the detail page, from the server if it can, otherwise from the
// local book. The list is busy meanwhile, and the page is touched only once there is something to
// show.
void CMainWnd::OpenOrderInfo(const std::string& id, const std::string& order_no) {
    OrderListUI* list = OrderList();
    if (!OrderInfoPage() || !list) return;
    const unsigned view = m_view;
    list->BeginBusy();
    StartRequest([this, id, order_no, view] {
        CWaimaiOrder order;
        // Set up before the request, so that it is in place when InitData fails and can give the
        // reason.
        RequestFailureWatch watch;
        const bool ok = order.InitData(id, order_no);
        const std::wstring reason = ok ? std::wstring() : RequestFailureText(watch.Reason());
        // Without the server the book's copy still shows what was ordered.
        std::int64_t seen_ms = 0;
        // The book is read only after the server failed, and fills the same order. So ok and
        // from_book are never both true, and both false means there is nothing to show.
        const bool from_book = !ok && OrderFromBook(id, order, &seen_ms);
        return [this, view, order, ok, reason, order_no, from_book, seen_ms] {
            if (OrderListUI* list = OrderList()) list->EndBusy();
            CWaimaiOrderInfoUI* page = OrderInfoPage();
            if (view != m_view || !page) return;
            if (!ok && !from_book) {
                // No restaurant number is known here, as neither source filled the order; the
                // caption is made from the order number alone.
                ShowNotice(OrderCaption("", order_no) + L" 打开详情失败：" + reason);
                return;
            }
            // Only details from the server end the alert. A copy from the book does not, as it may
            // be out of date.
            if (ok) AlertHandled(order.id);
            page->SetOrder(order);
            page->ShowOrder(order);
            // Set on each opening, so that a later success also takes back the mark left by an
            // earlier book copy.
            page->SetServerDown(from_book);
            // The switch comes after the page is filled, so the previous order is not seen first.
            SelectSwitchPage(1);
            if (from_book) {
                // Passed as a failure, so the notice has no timer and stays while the cashier
                // reads the old record.
                ShowNotice(OrderCaption(order.restaurant_number, order_no) + L" " + reason + L"：显示本地记录（最后更新 " +
                           CDovatrekString::Utf8ToUnicode(LocalClock(seen_ms)) + L"）");
            }
        };
    });
}

// The detail page's counterpart of OnOrderListAction. After a successful action the same worker
// fetches the order again, so that one answer brings both the outcome and the new details.
void CMainWnd::OnOrderInfoAction(const std::wstring& name) {
    CWaimaiOrderInfoUI* page = OrderInfoPage();
    if (!page) return;
    const std::wstring action = name.substr(std::wcslen(kInfoPrefix));
    // Taken as copies, because the page may hold another order by the time the answer comes.
    const std::string id = page->GetOrder().id;
    const std::string order_no = page->GetOrder().order_no;
    const std::wstring caption = OrderCaption(page->GetOrder().restaurant_number, order_no);
    std::string reason;
    const unsigned view = m_view;
    if (!AskBeforeAction(m_hWnd, action, OrderFacts(page->GetOrder(), caption), reason) || view != m_view) return;
    page->BeginBusy();
    StartRequest([this, action, id, order_no, caption, reason, view] {
        const OrderActionOutcome outcome = RunOrderAction(action, id, reason);
        CWaimaiOrder order;
        bool fetched = false;
        std::wstring refetch;
        // After a failed action nothing is fetched: fetched stays false and refetch empty, and the
        // answer returns on outcome.ok before it reads either.
        if (outcome.ok) {
            RequestFailureWatch watch;
            fetched = order.InitData(id, order_no);
            if (!fetched) refetch = RequestFailureText(watch.Reason());
        }
        return [this, id, view, order, fetched, outcome, caption, refetch] {
            CWaimaiOrderInfoUI* page = OrderInfoPage();
            if (page) page->EndBusy();
            if (!page) return;
            // Runs for failures as well, and also when the cashier has left the page, so the list
            // catches up in each case.
            ScheduleListRefresh(kAfterActionRefreshMs);
            if (!outcome.ok) {
                ShowNotice(caption + L" " + outcome.verb + L"失败：" + outcome.reason);
                return;
            }
            // The action went through, so the alert ends even if the page was left or the new
            // details could not be loaded.
            AlertHandled(id);
            // The cashier left the page meanwhile: the notice and the list's
            // refresh tell the outcome, the page stays as it was left.
            if (view != m_view) {
                ShowNotice(caption + L" " + outcome.done, true);
                return;
            }
            // The action itself is done, so the notice says so first. It is still passed as a
            // failure, which keeps it in view while the page shows the details from before the
            // action.
            if (!fetched) {
                ShowNotice(caption + L" " + outcome.done + L"，但刷新详情失败：" + refetch);
                return;
            }
            ShowNotice(caption + L" " + outcome.done, true);
            // Reached only when the action succeeded, the details are fresh and the view is
            // unchanged; otherwise this could overwrite another order opened meanwhile.
            page->SetOrder(order);
            page->ShowOrder(order);
        };
    });
}
