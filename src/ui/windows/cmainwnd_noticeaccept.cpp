// "接单" on a new-order card: the same confirmation as the list's 确认, run
// on a worker, its outcome told in the notice bar.
#include "ui/windows/cmainwnd.h"
#include "ui/windows/orderactions.h"
#include "ui/async/windowrequests.h"

namespace {

// As after a row action: the lists show the order's new state a moment later.
constexpr UINT kAfterAcceptRefreshMs = 1500;

}  // namespace

void CMainWnd::AcceptFromNotice(const CWaimaiOrder& order) {
    if (!m_accepting.insert(order.id).second) return;
    const std::string id = order.id;
    const std::wstring caption = OrderCaption(order.restaurant_number, order.order_no);
    StartRequest([this, id, caption] {
        const OrderActionOutcome outcome = RunOrderAction(L"confirme", id, "");
        return [this, id, caption, outcome] {
            m_accepting.erase(id);
            ScheduleListRefresh(kAfterAcceptRefreshMs);
            if (!outcome.ok) {
                ShowNotice(caption + L" " + outcome.verb + L"失败：" + outcome.reason);
                RefreshNoticeCards();
                return;
            }
            ShowNotice(caption + L" " + outcome.done, true);
            OnConfirmationEnded(id, true);
        };
    });
}
