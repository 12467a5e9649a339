#include "ui/windows/newordercards.h"

#include <algorithm>

#include "api/answerenvelope.h"
#include "base/loginit.h"
#include "base/params.h"
#include "ui/controls/orderlistui.h"
#include "ui/windows/cnewordernoticewnd.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/noticecardstate.h"
#include "ui/windows/orderactions.h"

namespace {

// As many as the pop-up keeps.
constexpr std::size_t kDroppedKept = 20;
// As after a row action: the lists show the order's new state a moment later.
constexpr UINT kAfterAcceptRefreshMs = 1500;

bool Contains(const std::deque<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void KeepNewest(std::deque<std::string>& ids, const std::string& id) {
    ids.push_back(id);
    if (ids.size() > kDroppedKept) ids.pop_front();
}

}  // namespace

CNewOrderNoticeWnd* NewOrderCards::Popup() {
    if (!m_pNotice) {
        auto* notice = new CNewOrderNoticeWnd([this](const std::string& open_id, const std::string& open_no) {
            m_host.OpenOrderFromNotice(open_id, open_no);
        });
        notice->SetOnGone([this] {
            m_pNotice = nullptr;
            MakeRoom();
        });
        notice->SetOnPlaced([this] { MakeRoom(); });
        notice->SetOnDropped([this](const CWaimaiOrder& dropped, unsigned at) { KeepDropped(dropped, at); });
        notice->SetOnAccept([this](const CWaimaiOrder& accepted) { Accept(accepted); });
        notice->SetOnEvent([this](const std::string& key, const std::string& action) {
            m_host.OnNoticeEvent(key, action);
        });
        if (!notice->Open()) {
            LOG_INFO("the new order pop-up can't be created");
            delete notice;
            return nullptr;
        }
        m_pNotice = notice;
        notice->SetSoundFailed(m_soundFailed);
    }
    return m_pNotice;
}

void NewOrderCards::FetchAndAdd(const std::string& id, const std::string& order_no, unsigned arrival) {
    // A card without details still names the order and opens it.
    // Behind the cashier's clicks: a rush of new orders never delays them.
    m_frame.StartBackgroundRequest([this, id, order_no, arrival]() -> std::function<void()> {
        CWaimaiOrder order;
        if (!order.InitData(id, order_no)) {
            if (LastAnswerRefused()) {
                // The vendor knows no such order: a forged push asks nobody anything.
                LOG_INFO("new order pop-up dropped, the vendor does not know the order, order no:" << order_no);
                return [this, id] { m_frame.AlertHandled(id); };
            }
            LOG_INFO("new order pop-up without details, order no:" << order_no);
        }
        order.id = id;
        order.order_no = order_no;
        return [this, order, arrival] { Add(order, arrival); };
    });
}

void NewOrderCards::Add(const CWaimaiOrder& order, unsigned arrival) {
    if (!order.order_status.empty() && order.order_status != "未处理") m_frame.AlertHandled(order.id);
    if (!Popup()) return;
    // A new order is worth a look even after the cashier folded the cards away.
    if (m_pNotice->AddOrder(order, arrival) && m_pNotice->IsCollapsed() &&
        GetParam("setting_notice_stay_collapsed") != "1") {
        m_pNotice->Expand();
    }
    Refresh();
    // Every new order brings the pop-up back above the workspace.
    m_pNotice->BringToFront();
}

void NewOrderCards::Refresh() {
    if (!m_pNotice) return;
    const std::vector<CWaimaiOrder> orders = m_pNotice->Orders();
    if (orders.empty()) return;
    const bool autoconfirm = GetParam("setting_is_new_waimai_autoconfirm") == "1";
    for (CWaimaiOrder order : orders) {
        if (Contains(m_confirmAccepted, order.id) && order.order_status == "未处理") {
            order.order_status = "已确认";
            m_pNotice->UpdateOrder(order);
        }
        // The dispatcher says when its confirmation ends; until then it is under way.
        const bool confirming = autoconfirm && order.order_status == "未处理" && !Contains(m_confirmGivenUp, order.id);
        m_pNotice->SetCardState(order.id, NoticeCardStateText(order, m_host.OrderPrintJobs(order.id), confirming));
        // Offered wherever nobody else is accepting the order.
        CNewOrderNoticeWnd::Accept accept = CNewOrderNoticeWnd::Accept::kNone;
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

void NewOrderCards::OnConfirmationEnded(const std::string& id, bool accepted) {
    if (!accepted) {
        KeepNewest(m_confirmGivenUp, id);
    } else {
        KeepNewest(m_confirmAccepted, id);
        // The vendor took it: the order reads as its details would now.
        auto confirmed = [](CWaimaiOrder& order) {
            if (order.order_status != "未处理") return false;
            order.order_status = "已确认";
            return true;
        };
        if (m_pNotice) {
            for (CWaimaiOrder order : m_pNotice->Orders()) {
                if (order.id == id && confirmed(order)) m_pNotice->UpdateOrder(order);
            }
        }
        for (auto& dropped : m_droppedCards) {
            if (dropped.first.id == id) confirmed(dropped.first);
        }
    }
    Refresh();
}

void NewOrderCards::Accept(const CWaimaiOrder& order) {
    // "接单" on a card: the same confirmation as the list's 确认, its outcome told in the notice bar.
    if (!m_accepting.insert(order.id).second) return;
    const std::string id = order.id;
    const std::wstring caption = OrderCaption(order.restaurant_number, order.order_no);
    m_frame.StartRequest([this, id, caption] {
        const OrderActionOutcome outcome = RunOrderAction(L"confirme", id, "");
        return [this, id, caption, outcome] {
            m_accepting.erase(id);
            m_frame.ScheduleListRefresh(kAfterAcceptRefreshMs);
            if (!outcome.ok) {
                m_frame.ShowNotice(caption + L" " + outcome.verb + L"失败：" + outcome.reason);
                Refresh();
                return;
            }
            m_frame.ShowNotice(caption + L" " + outcome.done, true);
            m_host.OnConfirmationEnded(id, true);
        };
    });
}

void NewOrderCards::KeepDropped(const CWaimaiOrder& order, unsigned arrival) {
    m_frame.AlertHandled(order.id);
    m_droppedCards.emplace_back(order, arrival);
    if (m_droppedCards.size() > kDroppedKept) m_droppedCards.erase(m_droppedCards.begin());
    ShowRecall();
}

void NewOrderCards::Recall() {
    std::vector<std::pair<CWaimaiOrder, unsigned>> dropped = std::move(m_droppedCards);
    m_droppedCards.clear();
    ShowRecall();
    for (const auto& [order, arrival] : dropped) Add(order, arrival);
}

void NewOrderCards::ShowRecall() {
    auto* recall = m_pm.FindControl(L"main_status_recall");
    if (!recall) return;
    recall->SetVisible(!m_droppedCards.empty());
    recall->SetText(L"找回刚忽略的新订单（" + std::to_wstring(m_droppedCards.size()) + L"）");
}

RECT NewOrderCards::Covered() const {
    RECT covered{0, 0, 0, 0};
    if (m_pNotice && ::IsWindowVisible(*m_pNotice)) ::GetWindowRect(*m_pNotice, &covered);
    return covered;
}

void NewOrderCards::KeepInFront() {
    if (m_pNotice && ::IsWindowVisible(*m_pNotice)) m_pNotice->BringToFront();
}

void NewOrderCards::MakeRoom() {
    CControlUI* body = m_pm.FindControl(L"waimai_order_list_body");
    CControlUI* stale = m_pm.FindControl(L"waimai_order_list_stale_box");
    if (!body || !stale) return;
    constexpr int kGap = 12;
    RECT right_room{0, 0, 0, 0};
    RECT left_room{0, 0, 0, 0};
    if (m_pNotice && ::IsWindowVisible(*m_pNotice) && ::IsWindowVisible(Window())) {
        RECT popup{};
        ::GetWindowRect(*m_pNotice, &popup);
        POINT origin{0, 0};
        ::ClientToScreen(Window(), &origin);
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
    if (auto* list = m_pm.FindControl<OrderListUI>(L"orderlist")) list->NoteLayoutChange();
}

void NewOrderCards::SetSoundFailed(bool failed) {
    m_soundFailed = failed;
    if (m_pNotice) m_pNotice->SetSoundFailed(failed);
}

void NewOrderCards::SetStripHeight(int height) {
    if (m_pNotice) m_pNotice->SetStripHeight(height);
}

void NewOrderCards::Close() {
    if (!m_pNotice) return;
    CNewOrderNoticeWnd* notice = m_pNotice;
    m_pNotice = nullptr;
    notice->SetOnGone(nullptr);
    ::DestroyWindow(*notice);
}
