/*
 * Tells whether a click on an order's button came too soon after the layout changed. The prefix of
 * the button's name picks the list or the detail page to ask for its last change.
 */
#include "ui/windows/slipguard.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "ui/controls/orderlistui.h"
#include "ui/controls/waimaiorderinfoui.h"

namespace {

std::chrono::milliseconds g_slipWindow{500};

}  // namespace

void SetSlipWindow(std::chrono::milliseconds window) { g_slipWindow = window; }

bool IsSlip(CPaintManagerUI& pm, CControlUI* sender) {
    static const std::wstring kGuarded[] = {L"print", L"preview", L"info",    L"confirme",
                                            L"success", L"fail",  L"agree", L"disagree"};
    const std::wstring name = sender->GetName();
    std::wstring action;
    std::chrono::steady_clock::time_point changed;
    if (name.rfind(L"waimai_order_list_", 0) == 0) {
        // 18 is the prefix's length: "waimai_order_list_print" leaves "print".
        action = name.substr(18);
        if (auto* list = pm.FindControl<OrderListUI>(L"orderlist")) changed = list->LayoutChangedAt();
    } else if (name.rfind(L"waimai_order_info_page_", 0) == 0) {
        action = name.substr(23);
        if (auto* page = pm.FindControl<CWaimaiOrderInfoUI>(L"waimaiorder_info_page")) changed = page->LayoutChangedAt();
    }
    // A name with neither prefix leaves the action empty, which matches no guarded one, so the
    // click goes through.
    if (std::find(std::begin(kGuarded), std::end(kGuarded), action) == std::end(kGuarded)) return false;
    return std::chrono::steady_clock::now() - changed < g_slipWindow;
}
