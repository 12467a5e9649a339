/*
 * Drives the order lists: paging, refreshing, keyboard use and the action buttons in each row.
 * Clicks come in through OnClick, and keys such as P and C are turned into clicks on the selected
 * row's button, so both end in RunRowAction. That method prints, opens the details, or asks and
 * then sends the action on a worker. Changes are followed by a delayed refresh through one shared
 * timer, which updates the tab counts as well.
 */
#include "ui/windows/orderlistpage.h"

#include <cwchar>

#include "helper/cdovatrekstring.h"
#include "platform/ui/uitimer.h"
#include "ui/controls/orderlistui.h"
#include "ui/controls/waimaiorderitemui.h"
#include "ui/windows/actionquestion.h"
#include "ui/windows/cmainwnd_timers.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/orderactions.h"
#include "ui/windows/orderdetailpage.h"
#include "ui/windows/ordertabcounts.h"

namespace {

constexpr wchar_t kPrefix[] = L"waimai_order_list_";
// Long enough to see the row's new state, short enough that the list is
// current before the cashier looks for the next order.
constexpr UINT kAfterActionRefreshMs = 1500;
constexpr int kNewOrderList = 1;
constexpr int kConfirmedList = 2;
// The dispatcher confirms a pushed order on its own worker a moment after it
// told the window; the lists that order moves between are fetched again
// once that has most likely happened.
constexpr UINT kAfterAutoConfirmMs = 2500;

std::wstring U(const std::string& text) { return CDovatrekString::Utf8ToUnicode(text); }

// The refund state comes from the row's own label; a hidden or absent label gives an empty text.
RefundFacts RowFacts(CWaimaiOrderItemUI* row, const std::wstring& caption) {
    CControlUI* state = row->FindSubControl(L"waimai_order_list_refund_status");
    return RefundFacts{caption, U(row->order_no), U(row->customer_name), L"价格：" + U(row->price),
                       state && state->IsVisible() ? state->GetText() : std::wstring()};
}

// Finds an order's row by id, since rows may be rebuilt while a request runs. Items that are not
// order rows are skipped; null means the order is not among the rows now in the list.
CWaimaiOrderItemUI* FindRow(OrderListUI* list, const std::string& id) {
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* row = dynamic_cast<CWaimaiOrderItemUI*>(list->GetItemAt(i));
        if (row && row->GetOrderId() == id) return row;
    }
    return nullptr;
}

bool ListShown(CPaintManagerUI& pm) {
    auto* tab = pm.FindControl<CTabLayoutUI>(L"switch");
    return tab && tab->GetCurSel() == 0;
}

}  // namespace

OrderListUI* OrderListPage::List() const { return m_pm.FindControl<OrderListUI>(L"orderlist"); }

void OrderListPage::Init() {
    // Hooked up before the first refresh, so the first list shown already reports its total to the
    // counts.
    if (OrderListUI* list = List()) list->SetOnShown([this](int type, int total) { m_counts.Show(type, total); });
    auto* waimai = m_pm.FindControl<COptionUI>(L"main_waimai");
    if (waimai && waimai->IsSelected()) {
        if (OrderListUI* list = List()) list->Refresh();
    }
    m_counts.Refresh();
}

bool OrderListPage::OnClick(const std::wstring& name, CControlUI* sender) {
    // Row buttons are handled apart from the paging and refresh buttons below, which act on the
    // whole list and need no row.
    if (name == L"waimai_order_list_print" || name == L"waimai_order_list_confirme" ||
        name == L"waimai_order_list_success" || name == L"waimai_order_list_fail" ||
        name == L"waimai_order_list_agree" || name == L"waimai_order_list_disagree" ||
        name == L"waimai_order_list_info") {
        RunRowAction(name, sender);
        return true;
    }
    if (name != L"waimai_order_list_last" && name != L"waimai_order_list_next" &&
        name != L"waimai_order_list_refresh" && name != L"waimai_order_list_retry" &&
        name != L"waimai_order_list_stale_retry") {
        return false;
    }
    m_frame.NoteMove();
    OrderListUI* list = List();
    if (!list) return true;
    if (name == L"waimai_order_list_last") {
        list->LastPage();
    } else if (name == L"waimai_order_list_next") {
        list->NextPage();
    } else {
        list->Refresh();
    }
    return true;
}

void OrderListPage::ShowList(int type) {
    if (OrderListUI* list = List()) {
        // Page and type are both set before the single refresh, so a new list opens at page 1
        // whatever page the last one was on.
        list->SetPage(1);
        list->SetType(type);
        list->Refresh();
    }
}

bool OrderListPage::OnKey(WPARAM key) {
    OrderListUI* list = List();
    // With the list hidden or empty the key is left for others to handle.
    if (!list || !list->IsVisible() || list->GetCount() == 0) return false;
    if (key == VK_UP || key == VK_DOWN) {
        const int selected = list->GetSelected();
        // Without a selection either arrow picks the first row; from row 3, Up goes to 2 and Down
        // to 4.
        list->Select(selected < 0 ? 0 : selected + (key == VK_UP ? -1 : 1));
        return true;
    }
    const wchar_t* button = nullptr;
    if (key == VK_RETURN) button = L"waimai_order_list_info";
    if (key == 'P') button = L"waimai_order_list_print";
    if (key == 'C') button = L"waimai_order_list_confirme";
    if (!button || list->GetSelected() < 0) return false;
    auto* row = dynamic_cast<CContainerUI*>(list->GetItemAt(list->GetSelected()));
    CControlUI* control = row ? row->FindSubControl(button) : nullptr;
    // The key does only what a click could do: a hidden or disabled button is not pressed, though
    // the key still counts as handled.
    if (control && control->IsVisible() && control->IsEnabled()) m_pm.SendNotify(control, L"click");
    return true;
}

// The timer has one id, so scheduling again replaces the earlier delay instead of adding a second
// refresh.
void OrderListPage::ScheduleRefresh(UINT delay_ms) { ::SetTimer(Window(), kListRefreshTimer, delay_ms); }

// The timer repeats until killed. While the list is busy it is left running and tries again at the
// next tick; once the list is free it is killed, which makes it a single refresh.
void OrderListPage::OnRefreshTimer() {
    OrderListUI* list = List();
    if (!list) return;
    // A fetch already under way brings the list up to date itself.
    if (list->IsBusy()) return;
    ::KillTimer(Window(), kListRefreshTimer);
    // A list that is not on screen is not fetched, but the counts are still brought up to date.
    if (ListShown(m_pm)) list->Refresh();
    m_counts.Refresh();
}

void OrderListPage::OnNewOrders(bool autoconfirm) {
    OrderListUI* list = List();
    // Refreshes in place only on page 1 of the new-order list without a search. Elsewhere the rows
    // the cashier is reading stay put and only the counts change.
    if (ListShown(m_pm) && list && list->GetType() == kNewOrderList && list->GetPage() == 1 && !list->IsSearching()) {
        list->Refresh();
    } else {
        m_counts.Refresh();
    }
    // A confirmed order leaves list 1 for list 2, so either one goes out of date; other lists need
    // no second fetch.
    if (autoconfirm && list && (list->GetType() == kNewOrderList || list->GetType() == kConfirmedList)) {
        ScheduleRefresh(kAfterAutoConfirmMs);
    }
}

void OrderListPage::RunRowAction(const std::wstring& name, CControlUI* sender) {
    // The row is the clicked button's parent's parent.
    CControlUI* box = sender->GetParent();
    // Null when the button sits in some other nesting; the click is then ignored.
    auto* row = dynamic_cast<CWaimaiOrderItemUI*>(box ? box->GetParent() : nullptr);
    OrderListUI* list = List();
    if (!row || !list) return;
    if (name == L"waimai_order_list_print") {
        m_frame.PrintOrder(row->GetOrderId(), row->GetOrderNo(), row->restaurant_number, sender);
        return;
    }
    if (name == L"waimai_order_list_info") {
        m_detail.Open(row->GetOrderId(), row->GetOrderNo());
        return;
    }
    // Cuts off the 18 characters of the prefix: "waimai_order_list_agree" becomes "agree".
    const std::wstring action = name.substr(std::wcslen(kPrefix));
    const std::string id = row->GetOrderId();
    const std::wstring caption = OrderCaption(row->restaurant_number, row->GetOrderNo());
    std::string reason;
    // The rows may be rebuilt while the question is open: the row is not used
    // after it.
    const unsigned view = m_frame.Moves();
    // The question also fills in the reason that is sent along. A move made while it was open
    // cancels the action, as the cashier may now be looking at other rows.
    if (!AskBeforeAction(Window(), action, RowFacts(row, caption), reason) || view != m_frame.Moves()) return;
    list->BeginBusy();
    m_frame.StartRequest([this, action, id, caption, reason, view] {
        const OrderActionOutcome outcome = RunOrderAction(action, id, reason);
        return [this, id, caption, view, outcome] {
            OrderListUI* list = List();
            // The list is released before the check for a move, so a dropped answer cannot leave
            // it busy.
            if (list) list->EndBusy();
            if (view != m_frame.Moves() || !list) return;
            // Applies to both outcomes: after a failure the list is fetched again as well.
            ScheduleRefresh(kAfterActionRefreshMs);
            if (!outcome.ok) {
                m_frame.ShowNotice(caption + L" " + outcome.verb + L"失败：" + outcome.reason);
                return;
            }
            m_frame.ShowNotice(caption + L" " + outcome.done, true);
            m_frame.AlertHandled(id);
            // Marks the row at once with its new state, until the scheduled refresh brings the
            // server's list. If the row is gone, the notice alone tells the outcome.
            if (CWaimaiOrderItemUI* shown = FindRow(list, id)) {
                shown->ShowDone(outcome.done);
                list->NoteLayoutChange();
            }
        };
    });
}
