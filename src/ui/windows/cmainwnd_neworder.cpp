// New orders from the dispatcher: the alert, the desktop note, the pop-up's
// cards and the new-order list, and the end of their automatic confirmation.
#include "attention/alertsettings.h"
#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "print/journal/orderbookfeed.h"
#include "api/cwaimaiorder.h"
#include "base/params.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/desktopnotes.h"
#include "ui/windows/orderdetailpage.h"
#include "ui/windows/orderlistpage.h"
#include "ui/async/posttowindow.h"
#include "ui/async/neworderinbox.h"


void CMainWnd::WatchNewOrders(MessagePushOptions& options) {
    HWND hWnd = m_hWnd;
    // The wake-up carries no order itself: it only posts a call of OnNewOrders to the window,
    // which then empties the inbox.
    m_newOrders = std::make_shared<NewOrderInbox>([this, hWnd] { PostToWindow(hWnd, [this] { OnNewOrders(); }); });
    // The option handlers share ownership of the inbox, so it stays alive for as long as the
    // dispatcher holds them, even if m_newOrders is reset first.
    std::shared_ptr<NewOrderInbox> inbox = m_newOrders;
    options.on_new_order = [inbox](const std::string& id, const std::string& order_no) { inbox->Put(id, order_no); };
    options.on_new_order_details = [inbox](const std::string& id, const std::string& order_no,
                                           const CWaimaiOrder* details) { inbox->PutDetails(id, order_no, details); };
    options.on_confirmation_ended = [inbox](const std::string& id, bool accepted) {
        inbox->PutConfirmation(id, accepted);
    };
}

void CMainWnd::OnNewOrders() {
    if (!m_newOrders) return;
    // One wake-up may carry several orders, and later wake-ups find none.
    const NewOrderInbox::Taken news = m_newOrders->TakeAll();
    const bool autoconfirm = GetParam("setting_is_new_waimai_autoconfirm") == "1";
    // Arrivals are entered in the alert schedule before anything else, so that an order found
    // handled further down, or one whose confirmation has ended, is already known there.
    for (const NewOrderInbox::Order& order : news.arrived) {
        m_alerts.Arrived(order.id, autoconfirm, AlertSchedule::Clock::now(), AlertRepeat());
    }
    // Taken, cancelled or refunded by the time its details came: nobody needs asking.
    for (const NewOrderInbox::Detailed& card : news.detailed) {
        const std::string& status = card.details.order_status;
        // An empty status means the state is not known, so the alert goes on.
        if (!status.empty() && status != "未处理") AlertHandled(card.order.id);
        // The note asks for a person when the order is unhandled and no automatic confirmation is
        // under way. With autoconfirm on that needs confirm_given_up; with it off, "未处理" is
        // enough.
        m_notes->NoteNewOrder(card.details, status == "未处理" && (!autoconfirm || card.confirm_given_up));
    }
    // Without details only the id and number can be named, and whether the order waits follows
    // from the setting alone.
    for (const NewOrderInbox::Order& order : news.undetailed) {
        CWaimaiOrder named;
        named.id = order.id;
        named.order_no = order.order_no;
        m_notes->NoteNewOrder(named, !autoconfirm);
    }
    // This setting governs the pop-up's cards only; alerts and desktop notes have been dealt with
    // by now either way.
    if (GetParam("setting_is_new_waimai_dialog") == "1") {
        for (const NewOrderInbox::Detailed& card : news.detailed) {
            // Told before the card is added, so the cards already know that nobody is confirming
            // this order.
            if (card.confirm_given_up) OnConfirmationEnded(card.order.id, false);
            m_cards->Add(card.details, card.order.arrival);
        }
        for (const NewOrderInbox::Order& order : news.undetailed) m_cards->FetchAndAdd(order.id, order.order_no, order.arrival);
    }
    // Runs after the notes and cards are made: an order that arrived and was confirmed within one
    // batch then has something to update.
    for (const NewOrderInbox::ConfirmationEnded& ended : news.confirmations) OnConfirmationEnded(ended.id, ended.accepted);
    // One call serves the whole batch, and a wake-up that brought only details or confirmations
    // leaves the list alone.
    if (!news.arrived.empty()) m_orderList->OnNewOrders(autoconfirm);
}

void CMainWnd::OpenOrderFromNotice(const std::string& id, const std::string& order_no) {
    AlertHandled(id);
    // The tray icon's click brings a hidden or minimised window back maximised.
    if (!::IsWindowVisible(m_hWnd) || ::IsIconic(m_hWnd)) SendMessage(WM_TRAYICON, 0, WM_LBUTTONDOWN);
    ::SetForegroundWindow(m_hWnd);
    // The tab is chosen before the details are asked for: a change of tab counts as a move, and an
    // answer asked for before a move is dropped.
    if (auto* waimai = m_pm.FindControl<COptionUI>(L"main_waimai")) waimai->Selected(true);
    m_orderDetail->Open(id, order_no);
}

// Ends the wait for one order. Acceptance stops the alert and rewrites the note; giving up keeps
// the alert going and turns the note into a request. The cards hear of both.
void CMainWnd::OnConfirmationEnded(const std::string& id, bool accepted) {
    if (accepted) {
        AlertHandled(id);
        m_notes->NoteOrderAccepted(id);
        orderbook::NoteListed(2, std::vector<std::string>{id});
    } else {
        m_alerts.ConfirmationGivenUp(id, AlertSchedule::Clock::now());
        // Left to a person now: the note asks for one.
        m_notes->NoteLeftToPerson(id);
    }
    m_cards->OnConfirmationEnded(id, accepted);
}

std::vector<JournalEntry> CMainWnd::OrderPrintJobs(const std::string& id) {
    // Without a sign-in link the order simply has no print jobs.
    return m_link.Get() ? m_link.Get()->GetOrderPrintJobs(id) : std::vector<JournalEntry>();
}
