/*
 * Keeps the pop-up's cards in step with how their orders are confirmed and printed. The end of a
 * confirmation enters through OnConfirmationEnded, which records it in m_confirmAccepted or
 * m_confirmGivenUp; RefreshNoticeCards then derives each card's text and accept button from those
 * lists, m_accepting and the print jobs. Cards that were dropped wait in m_droppedCards, where an
 * acceptance still reaches them, until RecallDroppedCards adds them again.
 */
#include <algorithm>

#include "push/cmessagepush.h"
#include "print/journal/orderbookfeed.h"
#include "base/params.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/cnewordernoticewnd.h"
#include "ui/windows/noticecardstate.h"

namespace {

// As many as the pop-up keeps.
constexpr std::size_t kDroppedKept = 20;

}  // namespace

void CMainWnd::RefreshNoticeCards() {
    if (!m_pNotice || !m_pMessagePush) return;
    const std::vector<CWaimaiOrder> orders = m_pNotice->Orders();
    if (orders.empty()) return;
    const bool autoconfirm = GetParam("setting_is_new_waimai_autoconfirm") == "1";
    // Each order is a copy, so a changed status reaches the pop-up only through UpdateOrder.
    for (CWaimaiOrder order : orders) {
        const bool accepted =
            std::find(m_confirmAccepted.begin(), m_confirmAccepted.end(), order.id) != m_confirmAccepted.end();
        // A card's details may have been fetched before the acceptance and still say "未处理". This
        // must come before the checks below, which would otherwise take the order for an open one.
        if (accepted && order.order_status == "未处理") {
            order.order_status = "已确认";
            m_pNotice->UpdateOrder(order);
        }
        // The dispatcher says when its confirmation ends; until then it is under way.
        const bool given_up = std::find(m_confirmGivenUp.begin(), m_confirmGivenUp.end(), order.id) != m_confirmGivenUp.end();
        // With autoconfirm on, an unhandled order counts as being confirmed and gets no button;
        // once its id is in m_confirmGivenUp the button is offered.
        const bool confirming = autoconfirm && order.order_status == "未处理" && !given_up;
        m_pNotice->SetCardState(order.id,
                                NoticeCardStateText(order, m_pMessagePush->GetOrderPrintJobs(order.id), confirming));
        // Offered wherever nobody else is accepting the order.
        CNewOrderNoticeWnd::Accept accept = CNewOrderNoticeWnd::Accept::kNone;
        // A request under way is tested first: the order still reads "未处理" then, and would be
        // offered a second time.
        if (m_accepting.count(order.id)) {
            accept = CNewOrderNoticeWnd::Accept::kSending;
        } else if (order.order_status == "未处理" && !confirming) {
            accept = CNewOrderNoticeWnd::Accept::kOffered;
        } else if (order.order_status == "已确认") {
            accept = CNewOrderNoticeWnd::Accept::kAccepted;
        }
        m_pNotice->SetCardAccept(order.id, accept);
    }
}

void CMainWnd::OnConfirmationEnded(const std::string& id, bool accepted) {
    if (accepted) {
        AlertHandled(id);
        NoteOrderAccepted(id);
        orderbook::NoteListed(2, std::vector<std::string>{id});
    } else {
        m_alerts.ConfirmationGivenUp(id, AlertSchedule::Clock::now());
        // Left to a person now: the note asks for one.
        const auto noted = m_notedOrders.find(id);
        // Showing the order again as waiting replaces its note under the same key, now critical
        // and with the accept action.
        if (noted != m_notedOrders.end()) NoteNewOrder(noted->second, true);
    }
    if (!accepted) {
        m_confirmGivenUp.push_back(id);
        if (m_confirmGivenUp.size() > kDroppedKept) m_confirmGivenUp.pop_front();
    } else {
        m_confirmAccepted.push_back(id);
        if (m_confirmAccepted.size() > kDroppedKept) m_confirmAccepted.pop_front();
        // The vendor took it: the order reads as its details would now.
        auto confirmed = [](CWaimaiOrder& order) {
            // Only an unhandled order moves on, so a later state such as a cancellation is not
            // overwritten.
            if (order.order_status != "未处理") return false;
            order.order_status = "已确认";
            return true;
        };
        if (m_pNotice) {
            for (CWaimaiOrder order : m_pNotice->Orders()) {
                if (order.id == id && confirmed(order)) m_pNotice->UpdateOrder(order);
            }
        }
        // Dropped cards are brought up to date as well, or a recalled one would ask for an order
        // already accepted.
        for (auto& dropped : m_droppedCards) {
            if (dropped.first.id == id) confirmed(dropped.first);
        }
    }
    RefreshNoticeCards();
}

void CMainWnd::KeepDroppedCard(const CWaimaiOrder& order, unsigned arrival) {
    // Dropping a card counts as dealing with the order, so its alert ends here.
    AlertHandled(order.id);
    m_droppedCards.emplace_back(order, arrival);
    if (m_droppedCards.size() > kDroppedKept) m_droppedCards.erase(m_droppedCards.begin());
    ShowRecall();
}

void CMainWnd::RecallDroppedCards() {
    // The list is moved out before the cards are added, so the loop does not depend on the member
    // if adding cards drops others into it. The clear makes the moved-from vector surely empty for
    // ShowRecall.
    std::vector<std::pair<CWaimaiOrder, unsigned>> dropped = std::move(m_droppedCards);
    m_droppedCards.clear();
    ShowRecall();
    for (const auto& [order, arrival] : dropped) AddNewOrderCard(order, arrival);
}

void CMainWnd::ShowRecall() {
    auto* recall = m_pm.FindControl(L"main_status_recall");
    if (!recall) return;
    recall->SetVisible(!m_droppedCards.empty());
    recall->SetText(L"找回刚忽略的新订单（" + std::to_wstring(m_droppedCards.size()) + L"）");
}
