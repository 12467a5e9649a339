/*
 * Keeps the state line on each card of the new-order pop-up current and holds the cards that were
 * dropped from it. RefreshNoticeCards walks the shown orders, starts a background fetch where a
 * confirmation is still awaited, and is called again by that fetch's answer. m_noticeChecks
 * remembers per order id when the next fetch is due and how many were started. Dropped cards wait
 * in m_droppedCards until they are recalled.
 */
#include <algorithm>

#include "network/cmessagepush.h"
#include "params.h"
#include "wnd/cmainwnd.h"
#include "wnd/cnewordernoticewnd.h"
#include "wnd/noticecardstate.h"
#include "wnd/windowrequests.h"

namespace {

// The automatic confirmation runs on the dispatcher's worker a moment after
// the pop-up learnt of the order; its details are asked again this often,
// this many times, before the card reads what the vendor last said.
constexpr auto kConfirmCheckEvery = std::chrono::milliseconds(2500);
constexpr int kConfirmChecks = 3;
// As many as the pop-up keeps.
constexpr std::size_t kDroppedKept = 20;

}  // namespace

void CMainWnd::RefreshNoticeCards() {
    if (!m_pNotice || !m_pMessagePush) return;
    const std::vector<CWaimaiOrder> orders = m_pNotice->Orders();
    // Entries of orders no longer shown go, except while a fetch is out: its answer still has to
    // clear running. This comes before the return on no orders, so the last card's entry goes too.
    for (auto check = m_noticeChecks.begin(); check != m_noticeChecks.end();) {
        const bool shown = std::any_of(orders.begin(), orders.end(),
                                       [&](const CWaimaiOrder& order) { return order.id == check->first; });
        check = shown || check->second.running ? std::next(check) : m_noticeChecks.erase(check);
    }
    if (orders.empty()) return;
    const bool autoconfirm = GetParam("setting_is_new_waimai_autoconfirm") == "1";
    const auto now = std::chrono::steady_clock::now();
    for (const CWaimaiOrder& order : orders) {
        // Asked before operator[], which inserts the entry.
        const bool fresh = m_noticeChecks.find(order.id) == m_noticeChecks.end();
        NoticeCheck& check = m_noticeChecks[order.id];
        if (fresh) check.due = now + kConfirmCheckEvery;
        const bool confirming = autoconfirm && order.order_status == "未处理" && check.done < kConfirmChecks;
        // Nothing here sets a timer: a fetch starts at the first refresh at or after due. An order
        // first seen at 0 s is asked at 2.5 s at the earliest; if the answer is back at 3 s, the
        // next may start from 5.5 s. done counts starts, so a failed fetch uses up one of the
        // three.
        if (confirming && !check.running && now >= check.due) {
            check.running = true;
            ++check.done;
            const std::string id = order.id;
            const std::string order_no = order.order_no;
            // In the background: the caption's loading mark is for what the cashier asked.
            windowrequests::Start(m_hWnd, [this, id, order_no] {
                CWaimaiOrder fetched;
                const bool ok = fetched.InitData(id, order_no);
                fetched.id = id;
                fetched.order_no = order_no;
                return [this, ok, fetched] {
                    auto check = m_noticeChecks.find(fetched.id);
                    if (check != m_noticeChecks.end()) {
                        check->second.running = false;
                        check->second.due = std::chrono::steady_clock::now() + kConfirmCheckEvery;
                    }
                    if (ok && m_pNotice) m_pNotice->UpdateOrder(fetched);
                    // due has just moved ahead, so this refresh does not at once fetch the same
                    // order again.
                    RefreshNoticeCards();
                };
            });
        }
        m_pNotice->SetCardState(order.id,
                                NoticeCardStateText(order, m_pMessagePush->GetOrderPrintJobs(order.id), confirming));
    }
}

void CMainWnd::KeepDroppedCard(const CWaimaiOrder& order, unsigned arrival) {
    m_droppedCards.emplace_back(order, arrival);
    // The oldest goes first: the 21st card pushes out the first.
    if (m_droppedCards.size() > kDroppedKept) m_droppedCards.erase(m_droppedCards.begin());
    ShowRecall();
}

void CMainWnd::RecallDroppedCards() {
    // Taken out before the loop, so a card dropped again meanwhile lands in the emptied list and
    // waits for the next recall.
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
