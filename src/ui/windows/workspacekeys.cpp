#include "ui/windows/workspacekeys.h"

#include "ui/controls/orderlistui.h"
#include "ui/windows/cnewordernoticewnd.h"
#include "ui/windows/daysummarypage.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/newordercards.h"
#include "ui/windows/orderlistpage.h"
#include "ui/windows/ordersearchbox.h"

bool WorkspaceKeys::OnKeyDown(WPARAM key) {
    auto* tab = m_pm.FindControl<CTabLayoutUI>(L"switch");
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    if (key == 'F' && ctrl) {
        if (auto* waimai = m_pm.FindControl<COptionUI>(L"main_waimai")) waimai->Selected(true);
        m_frame.SelectSwitchPage(0);
        m_search.Focus();
        return true;
    }
    if (ctrl && key >= '1' && key <= '4') {
        static const wchar_t* const kTabs[] = {L"main_waimai", L"main_setting", L"main_contact", L"main_history"};
        if (auto* option = m_pm.FindControl<COptionUI>(kTabs[key - '1'])) option->Selected(true);
        return true;
    }
    if (m_search.HasFocus()) return OnSearchBoxKey(key);
    // Letters typed into a field are the field's.
    if (dynamic_cast<CEditUI*>(m_pm.GetFocus())) return false;
    // The newest order on the pop-up, the way its 查看详情 opens it.
    if (key == 'N' && !ctrl && m_cards.Shown() && m_cards.Shown()->OpenNewest()) return true;
    const int page = tab ? tab->GetCurSel() : -1;
    if (page == 0 && !ctrl && key >= '1' && key <= '7') {
        static const wchar_t* const kLists[] = {L"waimai_open_switch",    L"waimai_confirmed_switch",
                                                L"waimai_delivery_switch", L"waimai_success_switch",
                                                L"waimai_fail_switch",     L"waimai_cancel_switch",
                                                L"waimai_refund_switch"};
        if (auto* option = m_pm.FindControl<COptionUI>(kLists[key - '1'])) option->Selected(true);
        return true;
    }
    if (page == 0 && m_list.OnKey(key)) return true;
    const wchar_t* button = nullptr;
    if (page == 0 && key == VK_PRIOR) button = L"waimai_order_list_last";
    if (page == 0 && key == VK_NEXT) button = L"waimai_order_list_next";
    if (page == 1 && key == VK_ESCAPE) button = L"waimai_order_info_page_return";
    if (m_summary.IsShown() && key == VK_ESCAPE) button = L"day_summary_return";
    if (page == 1 && key == 'P') button = L"waimai_order_info_page_print";
    if (page == 1 && key == 'C') button = L"waimai_order_info_page_confirme";
    CControlUI* control = button ? m_pm.FindControl(button) : nullptr;
    // A disabled paging button means there is no page that way.
    if (!control || !control->IsEnabled() || !control->IsVisible()) return false;
    m_pm.SendNotify(control, L"click");
    return true;
}

bool WorkspaceKeys::OnSearchBoxKey(WPARAM key) {
    if (key == VK_ESCAPE) {
        m_frame.NoteMove();
        m_search.Clear(true);
        m_pm.SetFocus(nullptr);
        return true;
    }
    // Down or Enter hands the keyboard to the rows found: Enter, P and C then work on them.
    auto* list = m_pm.FindControl<OrderListUI>(L"orderlist");
    if ((key == VK_DOWN || key == VK_RETURN) && list && list->IsVisible() && list->GetCount() > 0) {
        m_pm.SetFocus(nullptr);
        list->Select(0);
        return true;
    }
    // Digits and letters are the search's, not the list keys.
    return false;
}
