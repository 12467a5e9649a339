/*
 * Carries news of orders from the message push to the parts of the window. The push callbacks only
 * put news into a shared inbox, whose wake-up posts OnNewOrders to the window; that call empties
 * the inbox and passes each batch to the alert, the desktop notes, the cards and the order list,
 * in that order. OnConfirmationEnded spreads the end of a confirmation the same way, and OpenOrder
 * brings the window forward on one order.
 */
#include "ui/windows/neworderfeed.h"

#include "attention/alertsettings.h"
#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "print/journal/orderbookfeed.h"
#include "api/cwaimaiorder.h"
#include "base/params.h"
#include "ui/windows/desktopnotes.h"
#include "ui/windows/neworderrings.h"
#include "ui/windows/newordercards.h"
#include "ui/windows/orderdetailpage.h"
#include "ui/windows/orderlistpage.h"
#include "ui/async/posttowindow.h"
#include "ui/async/neworderinbox.h"

void NewOrderFeed::Watch(MessagePushOptions& options) {
    HWND hWnd = m_pm.GetPaintWindow();
    m_inbox = std::make_shared<NewOrderInbox>([this, hWnd] { PostToWindow(hWnd, [this] { OnNewOrders(); }); });
    // The callbacks share ownership of the inbox, so it lives as long as any of them, even if this
    // object lets go of its own pointer.
    std::shared_ptr<NewOrderInbox> inbox = m_inbox;
    options.on_new_order = [inbox](const std::string& id, const std::string& order_no) { inbox->Put(id, order_no); };
    options.on_new_order_details = [inbox](const std::string& id, const std::string& order_no,
                                           const CWaimaiOrder* details) { inbox->PutDetails(id, order_no, details); };
    options.on_confirmation_ended = [inbox](const std::string& id, bool accepted) {
        inbox->PutConfirmation(id, accepted);
    };
}

void NewOrderFeed::OnNewOrders() {
    if (!m_inbox) return;
    // One wake-up may carry several orders, and later wake-ups find none.
    const NewOrderInbox::Taken news = m_inbox->TakeAll();
    m_taken += static_cast<unsigned>(news.arrived.size());
    const bool autoconfirm = GetParam("setting_is_new_waimai_autoconfirm") == "1";
    // Arrivals are scheduled before the details are looked at, so an order that arrives and turns
    // out to be settled in the same batch is first entered and then marked handled.
    for (const NewOrderInbox::Order& order : news.arrived) {
        m_parts.alert.Schedule().Arrived(order.id, autoconfirm, AlertSchedule::Clock::now(), AlertRepeat());
    }
    // Taken, cancelled or refunded by the time its details came: nobody needs asking.
    for (const NewOrderInbox::Detailed& card : news.detailed) {
        const std::string& status = card.details.order_status;
        // An empty status means the state is unknown, so the alert goes on.
        if (!status.empty() && status != "未处理") m_parts.alert.Handled(card.order.id);
        // With automatic confirmation on, an open order asks for a person only once that
        // confirmation was given up; with it off, every open order does.
        m_parts.notes.NoteNewOrder(card.details, status == "未处理" && (!autoconfirm || card.confirm_given_up));
    }
    for (const NewOrderInbox::Order& order : news.undetailed) {
        CWaimaiOrder named;
        named.id = order.id;
        named.order_no = order.order_no;
        m_parts.notes.NoteNewOrder(named, !autoconfirm);
    }
    if (GetParam("setting_is_new_waimai_dialog") == "1") {
        for (const NewOrderInbox::Detailed& card : news.detailed) {
            // Told before the card is added: Add refreshes the cards, and the new one then offers
            // "接单" at once instead of showing a confirmation under way.
            if (card.confirm_given_up) OnConfirmationEnded(card.order.id, false);
            m_parts.cards.Add(card.details, card.order.arrival);
        }
        for (const NewOrderInbox::Order& order : news.undetailed) m_parts.cards.FetchAndAdd(order.id, order.order_no, order.arrival);
    }
    // Comes after the notes and cards of the same batch, so an order that arrived and was accepted
    // together already has a note to replace and a card to update.
    for (const NewOrderInbox::ConfirmationEnded& ended : news.confirmations) OnConfirmationEnded(ended.id, ended.accepted);
    if (!news.arrived.empty()) m_parts.orderList.OnNewOrders(autoconfirm);
}

void NewOrderFeed::OpenOrder(const std::string& id, const std::string& order_no) {
    m_parts.alert.Handled(id);
    // The tray icon's click brings a hidden or minimised window back maximised.
    HWND hWnd = m_pm.GetPaintWindow();
    // Sent rather than posted, so the tray handler has finished before the window is asked to the
    // foreground.
    if (!::IsWindowVisible(hWnd) || ::IsIconic(hWnd)) ::SendMessage(hWnd, WM_TRAYICON, 0, WM_LBUTTONDOWN);
    ::SetForegroundWindow(hWnd);
    if (auto* waimai = m_pm.FindControl<COptionUI>(L"main_waimai")) waimai->Selected(true);
    m_parts.orderDetail.Open(id, order_no);
}

void NewOrderFeed::OnConfirmationEnded(const std::string& id, bool accepted) {
    if (accepted) {
        m_parts.alert.Handled(id);
        m_parts.notes.NoteOrderAccepted(id);
        orderbook::NoteListed(2, std::vector<std::string>{id});
    } else {
        m_parts.alert.Schedule().ConfirmationGivenUp(id, AlertSchedule::Clock::now());
        // Left to a person now: the note asks for one.
        m_parts.notes.NoteLeftToPerson(id);
    }
    // Runs for both outcomes, as the cards remember the id even when no card for it exists yet.
    m_parts.cards.OnConfirmationEnded(id, accepted);
}
