/*
 * Passes clicks, list switches, typing and timers to the search box, the offline orders and the
 * day summary, and a chosen list to the order list page. OnClick, OnListSwitch and OnTimer return
 * false for what they don't handle, so the caller can offer it elsewhere. Search and offline
 * orders fill the same "orderlist" control, so typing or choosing a list first leaves the offline
 * view.
 */
#include "ui/windows/orderlisttools.h"

#include "ui/controls/orderlistui.h"
#include "ui/windows/cmainwnd_timers.h"
#include "ui/windows/daysummarypage.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/offlineorders.h"
#include "ui/windows/orderlistpage.h"
#include "ui/windows/ordersearchbox.h"

OrderListTools::OrderListTools(CPaintManagerUI& pm, MainFrame& frame, OrderListPage& lists)
    : m_pm(pm), m_frame(frame), m_lists(lists) {
    // Looked up at each call, not held. The lambda keeps a reference to `pm`, which must outlive
    // both helpers.
    auto list = [&pm] { return pm.FindControl<OrderListUI>(L"orderlist"); };
    m_searchBox = std::make_unique<OrderSearchBox>(pm, list);
    m_offline = std::make_unique<OfflineOrders>(pm, list);
    m_daySummary = std::make_unique<DaySummaryPage>(pm);
    m_daySummary->Attach();
}

// Defined here, where the three held classes are complete; the header only declares them.
OrderListTools::~OrderListTools() = default;

bool OrderListTools::OnClick(const std::wstring& name) {
    if (name == L"setting_day_summary") {
        auto* tab = m_pm.FindControl<CTabLayoutUI>(L"switch");
        m_frame.NoteMove();
        // Open gets the page in view, or 0 without the tab control; the page Back returns is
        // selected on leaving.
        m_daySummary->Open(tab ? tab->GetCurSel() : 0);
    } else if (name == L"day_summary_return") {
        m_frame.SelectSwitchPage(m_daySummary->Back());
    } else if (m_daySummary->OnClick(name)) {
    } else if (name == L"waimai_order_list_local") {
        m_frame.NoteMove();
        m_offline->Show();
    } else if (m_offline->Active() && (name == L"waimai_order_list_last" || name == L"waimai_order_list_next")) {
        m_frame.NoteMove();
        if (name == L"waimai_order_list_last") {
            m_offline->LastPage();
        } else {
            m_offline->NextPage();
        }
    } else if (name == L"waimai_order_search_clear") {
        m_frame.NoteMove();
        m_searchBox->Clear(true);
    } else {
        // The pager's buttons end here too unless the offline orders are active.
        return false;
    }
    return true;
}

bool OrderListTools::OnListSwitch(const std::wstring& name) {
    // The order gives the list type: index 0 is type 1, index 6 (refunds) type 7.
    static const wchar_t* const kLists[] = {L"waimai_open_switch",    L"waimai_confirmed_switch",
                                            L"waimai_delivery_switch", L"waimai_success_switch",
                                            L"waimai_fail_switch",     L"waimai_cancel_switch",
                                            L"waimai_refund_switch"};
    for (int i = 0; i < 7; ++i) {
        if (name != kLists[i]) continue;
        m_frame.NoteMove();
        // Neither call refreshes, as ShowList brings the chosen list itself.
        m_searchBox->Clear(false);
        m_offline->Leave(false);
        m_lists.ShowList(i + 1);
        return true;
    }
    return false;
}

void OrderListTools::OnTextChanged() {
    m_offline->Leave(false);
    m_searchBox->OnTextChanged();
}

bool OrderListTools::OnTimer(UINT_PTR timer) {
    if (timer == kSearchTimer) {
        m_searchBox->OnTimer();
    } else if (timer == kOfflineProbeTimer) {
        m_offline->OnTimer();
    } else {
        return false;
    }
    return true;
}
