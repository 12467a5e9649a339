// The guard against slips: a click on an order's button right after the
// buttons under the pointer moved.
#include <algorithm>
#include <chrono>
#include <iterator>

#include "ui/controls/orderlistui.h"
#include "ui/controls/waimaiorderinfoui.h"
#include "ui/windows/cmainwnd.h"

namespace {

std::chrono::milliseconds g_slipWindow{500};

}  // namespace

void CMainWnd::SetSlipWindow(std::chrono::milliseconds window) { g_slipWindow = window; }

// True when a guarded button is clicked within the slip window of its list's or page's last layout
// change: at 500 ms, a click 200 ms after the change is a slip, one after 600 ms is not.
bool CMainWnd::IsSlip(CControlUI* sender) const {
    static const std::wstring kGuarded[] = {L"print", L"preview", L"info",    L"confirme",
                                            L"success", L"fail",  L"agree", L"disagree"};
    const std::wstring name = sender->GetName();
    std::wstring action;
    std::chrono::steady_clock::time_point changed;
    if (name.rfind(L"waimai_order_list_", 0) == 0) {
        // 18 is the length of the prefix, as 23 is below, so "waimai_order_list_agree" gives
        // "agree". Changing a prefix means changing its number.
        action = name.substr(18);
        if (OrderListUI* list = OrderList()) changed = list->LayoutChangedAt();
    } else if (name.rfind(L"waimai_order_info_page_", 0) == 0) {
        action = name.substr(23);
        if (CWaimaiOrderInfoUI* page = OrderInfoPage()) changed = page->LayoutChangedAt();
    }
    // A name with neither prefix leaves the action empty, which is not guarded.
    if (std::find(std::begin(kGuarded), std::end(kGuarded), action) == std::end(kGuarded)) return false;
    return std::chrono::steady_clock::now() - changed < g_slipWindow;
}
