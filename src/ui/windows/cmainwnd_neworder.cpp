#include <algorithm>

#include "attention/alertsettings.h"
#include "ui/controls/orderlistui.h"
#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "api/answerenvelope.h"
#include "api/cwaimaiorder.h"
#include "base/params.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/cnewordernoticewnd.h"
#include "ui/windows/orderdetailpage.h"
#include "ui/windows/orderlistpage.h"
#include "ui/async/posttowindow.h"
#include "ui/async/windowrequests.h"
#include "ui/async/neworderinbox.h"


void CMainWnd::WatchNewOrders(MessagePushOptions& options) {
    HWND hWnd = m_hWnd;
    m_newOrders = std::make_shared<NewOrderInbox>([this, hWnd] { PostToWindow(hWnd, [this] { OnNewOrders(); }); });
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
    for (const NewOrderInbox::Order& order : news.arrived) {
        m_alerts.Arrived(order.id, autoconfirm, AlertSchedule::Clock::now(), AlertRepeat());
    }
    // Taken, cancelled or refunded by the time its details came: nobody needs asking.
    for (const NewOrderInbox::Detailed& card : news.detailed) {
        const std::string& status = card.details.order_status;
        if (!status.empty() && status != "未处理") AlertHandled(card.order.id);
        NoteNewOrder(card.details, status == "未处理" && (!autoconfirm || card.confirm_given_up));
    }
    for (const NewOrderInbox::Order& order : news.undetailed) {
        CWaimaiOrder named;
        named.id = order.id;
        named.order_no = order.order_no;
        NoteNewOrder(named, !autoconfirm);
    }
    if (GetParam("setting_is_new_waimai_dialog") == "1") {
        for (const NewOrderInbox::Detailed& card : news.detailed) {
            if (card.confirm_given_up) OnConfirmationEnded(card.order.id, false);
            AddNewOrderCard(card.details, card.order.arrival);
        }
        for (const NewOrderInbox::Order& order : news.undetailed) FetchNewOrderCard(order.id, order.order_no, order.arrival);
    }
    for (const NewOrderInbox::ConfirmationEnded& ended : news.confirmations) OnConfirmationEnded(ended.id, ended.accepted);
    if (!news.arrived.empty()) m_orderList->OnNewOrders(autoconfirm);
}

void CMainWnd::FetchNewOrderCard(const std::string& id, const std::string& order_no, unsigned arrival) {
    // A card without details still names the order and opens it.
    // Behind the cashier's clicks: a rush of new orders never delays them.
    windowrequests::StartBackground(m_hWnd, [this, id, order_no, arrival]() -> std::function<void()> {
        CWaimaiOrder order;
        if (!order.InitData(id, order_no)) {
            if (LastAnswerRefused()) {
                // The vendor knows no such order: a forged push asks nobody anything.
                LOG_INFO("new order pop-up dropped, the vendor does not know the order, order no:" << order_no);
                return [this, id] { AlertHandled(id); };
            }
            LOG_INFO("new order pop-up without details, order no:" << order_no);
        }
        order.id = id;
        order.order_no = order_no;
        return [this, order, arrival] { AddNewOrderCard(order, arrival); };
    });
    ShowBusy();
}

CNewOrderNoticeWnd* CMainWnd::NoticeWindow() {
    if (!m_pNotice) {
        auto* notice = new CNewOrderNoticeWnd(
            [this](const std::string& open_id, const std::string& open_no) { OpenOrderFromNotice(open_id, open_no); });
        notice->SetOnGone([this] {
            m_pNotice = nullptr;
            MakeRoomForNotice();
        });
        notice->SetOnPlaced([this] { MakeRoomForNotice(); });
        notice->SetOnDropped([this](const CWaimaiOrder& dropped, unsigned at) { KeepDroppedCard(dropped, at); });
        notice->SetOnAccept([this](const CWaimaiOrder& accepted) { AcceptFromNotice(accepted); });
        notice->SetOnEvent([this](const std::string& key, const std::string& action) { OnNoticeEvent(key, action); });
        if (!notice->Open()) {
            LOG_INFO("the new order pop-up can't be created");
            delete notice;
            return nullptr;
        }
        m_pNotice = notice;
        notice->SetSoundFailed(!m_soundFailure.empty());
    }
    return m_pNotice;
}

void CMainWnd::AddNewOrderCard(const CWaimaiOrder& order, unsigned arrival) {
    if (!order.order_status.empty() && order.order_status != "未处理") AlertHandled(order.id);
    if (!NoticeWindow()) return;
    // A new order is worth a look even after the cashier folded the cards away.
    if (m_pNotice->AddOrder(order, arrival) && m_pNotice->IsCollapsed() &&
        GetParam("setting_notice_stay_collapsed") != "1") {
        m_pNotice->Expand();
    }
    RefreshNoticeCards();
    // Every new order brings the pop-up back above the workspace.
    m_pNotice->BringToFront();
}

void CMainWnd::MakeRoomForNotice() {
    CControlUI* body = m_pm.FindControl(L"waimai_order_list_body");
    CControlUI* stale = m_pm.FindControl(L"waimai_order_list_stale_box");
    if (!body || !stale) return;
    constexpr int kGap = 12;
    RECT right_room{0, 0, 0, 0};
    RECT left_room{0, 0, 0, 0};
    if (m_pNotice && ::IsWindowVisible(*m_pNotice) && ::IsWindowVisible(m_hWnd)) {
        RECT popup{};
        ::GetWindowRect(*m_pNotice, &popup);
        POINT origin{0, 0};
        ::ClientToScreen(m_hWnd, &origin);
        m_pm.EnsureLayout();
        if (m_pNotice->IsCollapsed()) {
            // The badge sits at the pager's left end: the out-of-date mark starts after it.
            const int covered = popup.right - origin.x - (stale->GetPos().left - stale->GetPadding().left) + kGap;
            left_room.left = std::max(0, covered);
        } else {
            // The cards stand in a column the rows and the pager give up.
            const int covered = origin.x + body->GetPos().right + body->GetPadding().right - popup.left + kGap;
            right_room.right = std::max(0, covered);
        }
    }
    // The other counters' notices under the list give up the same column.
    if (CControlUI* counters = m_pm.FindControl(L"main_counter_notices")) counters->SetPadding(right_room);
    const RECT was_right = body->GetPadding();
    const RECT was_left = stale->GetPadding();
    if (was_right.right == right_room.right && was_left.left == left_room.left) return;
    body->SetPadding(right_room);
    stale->SetPadding(left_room);
    // The row buttons moved: a click already on its way is not taken for one on them.
    if (OrderListUI* list = OrderList()) list->NoteLayoutChange();
}

void CMainWnd::OpenOrderFromNotice(const std::string& id, const std::string& order_no) {
    AlertHandled(id);
    // The tray icon's click brings a hidden or minimised window back maximised.
    if (!::IsWindowVisible(m_hWnd) || ::IsIconic(m_hWnd)) SendMessage(WM_TRAYICON, 0, WM_LBUTTONDOWN);
    ::SetForegroundWindow(m_hWnd);
    if (auto* waimai = m_pm.FindControl<COptionUI>(L"main_waimai")) waimai->Selected(true);
    m_orderDetail->Open(id, order_no);
}

void CMainWnd::KeepNoticeInFront() {
    if (m_pNotice && ::IsWindowVisible(*m_pNotice)) m_pNotice->BringToFront();
}

void CMainWnd::CloseNewOrderNotice() {
    if (!m_pNotice) return;
    CNewOrderNoticeWnd* notice = m_pNotice;
    m_pNotice = nullptr;
    notice->SetOnGone(nullptr);
    ::DestroyWindow(*notice);
}
