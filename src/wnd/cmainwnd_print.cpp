// The cashier's own print of an order from a list row or the detail page.
// The first one goes the dispatcher's usual way; once the order is on paper,
// another one is a reprint and each copy is headed "重打".
#include <algorithm>

#include "control/waimaiorderinfoui.h"
#include "loginit.h"
#include "network/cmessagepush.h"
#include "order/cwaimaiorder.h"
#include "params.h"
#include "wnd/cmainwnd.h"
#include "wnd/orderactions.h"
#include "wnd/requestfailure.h"

namespace {

bool PrintedBefore(const std::vector<JournalEntry>& jobs) {
    return std::any_of(jobs.begin(), jobs.end(),
                       [](const JournalEntry& entry) { return entry.state == JournalState::kPrinted; });
}

}  // namespace

void CMainWnd::PrintOrder(const std::string& id, const std::string& order_no, const std::string& restaurant_number) {
    if (!m_pMessagePush) return;
    if (!PrintedBefore(m_pMessagePush->GetOrderPrintJobs(id))) {
        m_pMessagePush->AddPrintTask(id, order_no);
        return;
    }
    // The detail page already holds what the cashier sees: printed as shown.
    CWaimaiOrderInfoUI* page = OrderInfoPage();
    if (page && page->GetOrder().id == id && !page->GetOrder().order_item.empty()) {
        ReprintOrder(page->GetOrder());
        return;
    }
    const std::wstring caption = OrderCaption(restaurant_number, order_no);
    StartRequest([this, id, order_no, caption] {
        CWaimaiOrder order;
        RequestFailureWatch watch;
        const bool ok = order.InitData(id, order_no);
        const std::wstring reason = ok ? std::wstring() : RequestFailureText(watch.Reason());
        return [this, order, ok, reason, caption] {
            if (!ok) {
                ShowNotice(caption + L" 重打失败：" + reason);
                return;
            }
            ReprintOrder(order);
        };
    });
}

void CMainWnd::ReprintOrder(CWaimaiOrder order) {
    if (!m_pMessagePush) return;
    order.cashier_reprint = true;
    LOG_INFO("cashier reprint, order no:" << order.order_no);
    if (GetParam("setting_is_new_waimai_printer") == "1") m_pMessagePush->AddShouyinTask(order);
    if (GetParam("setting_is_new_waimai_chufang_printer") == "1") m_pMessagePush->AddChufangTask(order);
}
