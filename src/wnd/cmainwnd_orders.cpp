// The order requests of the list rows and the detail page. Each runs on a
// worker while its page is busy; its answer is dropped when the cashier has
// moved on to another list, page or tab meanwhile.
#include <cwchar>

#include "control/orderlistui.h"
#include "control/waimaiorderinfoui.h"
#include "control/waimaiorderitemui.h"
#include "network/cmessagepush.h"
#include "order/cwaimaiorder.h"
#include "wnd/cmainwnd.h"
#include "wnd/orderactions.h"
#include "wnd/windowrequests.h"

namespace {

constexpr wchar_t kListPrefix[] = L"waimai_order_list_";
constexpr wchar_t kInfoPrefix[] = L"waimai_order_info_page_";

}  // namespace

// The outer function runs on a worker and must not touch controls; the function it returns runs on
// the window's thread and may. The request is counted as pending before ShowBusy looks, so the
// mark appears at once.
void CMainWnd::StartRequest(std::function<std::function<void()>()> request) {
    windowrequests::Start(m_hWnd, std::move(request));
    ShowBusy();
}

void CMainWnd::ShowBusy() {
    if (CControlUI* busy = m_pm.FindControl(L"main_busy")) busy->SetVisible(windowrequests::Pending(m_hWnd) > 0);
}

void CMainWnd::OnOrderListAction(TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName();
    CControlUI* box = msg.pSender->GetParent();
    // The button sits in a box inside the row, so the row is two levels up; any other nesting
    // gives null and the click is ignored.
    auto* row = dynamic_cast<CWaimaiOrderItemUI*>(box ? box->GetParent() : nullptr);
    OrderListUI* list = OrderList();
    if (!row || !list) return;
    // Printing is only queued with the dispatcher, so neither the list nor the busy mark changes.
    if (name == L"waimai_order_list_print") {
        if (m_pMessagePush) m_pMessagePush->AddPrintTask(row->GetOrderId(), row->GetOrderNo());
        return;
    }
    HideNotice();
    if (name == L"waimai_order_list_info") {
        OpenOrderInfo(row->GetOrderId(), row->GetOrderNo());
        return;
    }
    // "waimai_order_list_confirme" gives "confirme". The name must start with the prefix, since
    // substr throws on one that is shorter.
    const std::wstring action = name.substr(std::wcslen(kListPrefix));
    const std::string id = row->GetOrderId();
    // The answer carries this number and the order id, not the row, which may no longer exist by
    // then.
    const unsigned view = m_view;
    list->BeginBusy();
    StartRequest([this, action, id, view] {
        const OrderActionOutcome outcome = RunOrderAction(action, id, "windows收银机测试");
        return [this, action, id, view, outcome] {
            OrderListUI* list = OrderList();
            // Ends the busy state before the view is compared, so that an outdated answer still
            // undoes its BeginBusy.
            if (list) list->EndBusy();
            if (view != m_view || !list) return;
            if (!outcome.ok) {
                ShowNotice(outcome.failure);
                return;
            }
            // A refused refund leaves the row in the list; after the other actions the order's row
            // is removed.
            if (action == L"disagree") return;
            // Found again by its order: the rows may have been rebuilt meanwhile.
            for (int i = 0; i < list->GetCount(); ++i) {
                auto* shown = dynamic_cast<CWaimaiOrderItemUI*>(list->GetItemAt(i));
                if (shown && shown->GetOrderId() == id) {
                    list->RemoveAt(i);
                    break;
                }
            }
        };
    });
}

void CMainWnd::OpenOrderInfo(const std::string& id, const std::string& order_no) {
    OrderListUI* list = OrderList();
    if (!OrderInfoPage() || !list) return;
    const unsigned view = m_view;
    list->BeginBusy();
    StartRequest([this, id, order_no, view] {
        CWaimaiOrder order;
        const bool ok = order.InitData(id, order_no);
        // Built here on the worker, because the server's reason belongs to the thread that made
        // the request.
        const std::wstring failure = ok ? std::wstring() : OrderFailureText(L"获取订单详情");
        return [this, view, order, ok, failure] {
            if (OrderListUI* list = OrderList()) list->EndBusy();
            CWaimaiOrderInfoUI* page = OrderInfoPage();
            if (view != m_view || !page) return;
            if (!ok) {
                ShowNotice(failure);
                return;
            }
            // The page gets its order before it is switched to, so it never opens on the previous
            // one. A failed fetch leaves the cashier where they were.
            page->SetOrder(order);
            page->ShowOrder(order);
            SelectSwitchPage(1);
        };
    });
}

void CMainWnd::OnOrderInfoAction(const std::wstring& name) {
    CWaimaiOrderInfoUI* page = OrderInfoPage();
    if (!page) return;
    HideNotice();
    const std::wstring action = name.substr(std::wcslen(kInfoPrefix));
    // Copied now, since the page may hold another order by the time the worker runs.
    const std::string id = page->GetOrder().id;
    const std::string order_no = page->GetOrder().order_no;
    const unsigned view = m_view;
    page->BeginBusy();
    StartRequest([this, action, id, order_no, view] {
        const OrderActionOutcome outcome = RunOrderAction(action, id, "Windwos收银机测试");
        CWaimaiOrder order;
        bool fetched = false;
        // Two failures share this text. If the action failed, it is the action's own message. If
        // only the fetch after it failed, it says so: "确认订单" becomes "确认订单成功，但刷新订单详情失败，请检查网络后重试"
        // when the server gave no reason.
        std::wstring failure = outcome.failure;
        if (outcome.ok) {
            fetched = order.InitData(id, order_no);
            if (!fetched) failure = OrderFailureText(outcome.what + L"成功，但刷新订单详情");
        }
        return [this, view, order, fetched, failure] {
            CWaimaiOrderInfoUI* page = OrderInfoPage();
            if (page) page->EndBusy();
            if (view != m_view || !page) return;
            // Also reached when the action succeeded but the fetch did not; the page then goes on
            // showing the order as it was before.
            if (!fetched) {
                ShowNotice(failure);
                return;
            }
            page->SetOrder(order);
            page->ShowOrder(order);
        };
    });
}
