/*
 * Shows a topmost pop-up of cards for new orders and for events, and hands the cashier's clicks to
 * handlers set by its owner. The list has three bands: events marked "first", orders with the
 * newest arrival on top, then the other events; EventCount and TrailingEventCount measure the
 * outer bands, and AddOrder relies on them to place and trim orders. m_shown holds the order
 * behind each order card, while m_unseen also counts orders without a card. After cards are added
 * or removed, ShowCount refreshes the texts and FitToCards the window's size and place.
 */
#include "ui/windows/cnewordernoticewnd.h"

#include <algorithm>
#include <cwchar>

#include "ui/controls/dialogbuildercallbackex.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"

namespace {

// Dishes named on a card; the rest are counted.
constexpr std::size_t kDishesShown = 3;
// Gap kept between the window and the work area's edge.
constexpr int kMargin = 16;
constexpr int kWidth = 380;
constexpr int kHeaderHeight = 48;
// Size of the whole window while it is collapsed.
constexpr int kBadgeWidth = 150;
constexpr int kBadgeHeight = 44;
// Cards shown without scrolling.
constexpr int kCardsShown = 2;
// Cards kept: in a rush the oldest go (their orders stay in the list), and
// the title still counts every order not yet looked at.
constexpr int kCardsKept = 20;

std::wstring U(const std::string& text) { return CDovatrekString::Utf8ToUnicode(text); }

// An event card's user data: never an order id, which is digits.
constexpr wchar_t kEventKeyPrefix[] = L"event:";

// The count leads: at the end of a wrapped line it could be split.
std::wstring Dishes(const CWaimaiOrder& order) {
    // Five dishes give "共5种：" with the first three names and a closing "…"; three or fewer are all
    // named, without count or ellipsis.
    std::wstring text;
    if (order.order_item.size() > kDishesShown) text = L"共" + std::to_wstring(order.order_item.size()) + L"种：";
    for (std::size_t i = 0; i < order.order_item.size() && i < kDishesShown; ++i) {
        const CWaimaiOrderItem& item = order.order_item[i];
        if (i > 0) text += L"、";
        text += U(item.food_name) + L" ×" + U(item.quantity);
    }
    if (order.order_item.size() > kDishesShown) text += L"…";
    return text;
}

// Does nothing when the card has no control of that name, so a missing label costs only its text.
void SetText(CControlUI* card, const wchar_t* name, const std::wstring& text) {
    auto* box = dynamic_cast<CContainerUI*>(card);
    if (CControlUI* label = box ? box->FindSubControl(name) : nullptr) label->SetText(text);
}

}  // namespace

CNewOrderNoticeWnd::CNewOrderNoticeWnd(OpenHandler on_open)
    : CSkinnedPopupWnd(L"new_order_notice.xml"), m_onOpen(std::move(on_open)) {}

void CNewOrderNoticeWnd::SetOnGone(std::function<void()> on_gone) { m_onGone = std::move(on_gone); }

// Runs for a dismissed card and, through DropAll, for the orders on cards when the pop-up's close
// button is pressed. Opening an order does not reach it.
void CNewOrderNoticeWnd::SetOnDropped(DropHandler on_dropped) { m_onDropped = std::move(on_dropped); }

void CNewOrderNoticeWnd::SetOnAccept(AcceptHandler on_accept) { m_onAccept = std::move(on_accept); }

void CNewOrderNoticeWnd::SetOnEvent(EventHandler on_event) { m_onEvent = std::move(on_event); }

void CNewOrderNoticeWnd::SetOnPlaced(std::function<void()> on_placed) { m_onPlaced = std::move(on_placed); }

const wchar_t* CNewOrderNoticeWnd::GetWindowClassName() const { return L"UINewOrderNotice"; }

HWND CNewOrderNoticeWnd::Open() {
    // Created with no size, since FitToCards works out the real one. It is then shown without
    // being activated, so the keyboard focus stays where the cashier is working.
    if (!Create(nullptr, L"新订单", UI_WNDSTYLE_DIALOG, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, 0, 0, 0, 0)) return nullptr;
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    FitToCards();
    return m_hWnd;
}

// Sizes the window to the badge, or to the header plus at most kCardsShown cards, and anchors it
// to the bottom of the work area so that it grows upwards. With insets of 8 and 8, a padding of 8
// and two cards 200 high, the height is 48 + 2 + 16 + 8 + 400 = 474; a third card does not change
// it.
void CNewOrderNoticeWnd::FitToCards() {
    m_pm.EnsureLayout();
    int cx = kBadgeWidth;
    int cy = kBadgeHeight;
    CContainerUI* cards = Cards();
    if (!m_bCollapsed) {
        cx = kWidth;
        cy = kHeaderHeight + 2;
        if (cards && cards->GetCount() > 0) {
            const int shown = std::min(cards->GetCount(), kCardsShown);
            const RECT inset = cards->GetInset();
            cy += inset.top + inset.bottom + (shown - 1) * cards->GetChildPadding();
            for (int i = 0; i < shown; ++i) cy += cards->GetItemAt(i)->GetFixedHeight();
        }
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // Without monitor data the window stays where it is and m_onPlaced does not run.
    if (!::GetMonitorInfo(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
    // The badge sits bottom left, over the empty end of the paging bar,
    // clear of the row buttons and the paging buttons on the right.
    const int x = m_bCollapsed ? monitor.rcWork.left + kMargin : monitor.rcWork.right - cx - kMargin;
    ::MoveWindow(m_hWnd, x, monitor.rcWork.bottom - cy - kMargin - m_stripHeight, cx, cy, true);
    if (m_onPlaced) m_onPlaced();
}

void CNewOrderNoticeWnd::BringToFront() { ::BringWindowToTop(m_hWnd); }

// Sets how far the window is lifted above the bottom of the work area. An unchanged height returns
// early, so repeated calls neither move the window nor run m_onPlaced.
void CNewOrderNoticeWnd::SetStripHeight(int height) {
    if (height == m_stripHeight) return;
    // The workspace's status strip along the work area's bottom stays readable.
    m_stripHeight = height;
    FitToCards();
}

// Only hides the header and the list: the cards stay in it and can still be added, updated or
// removed until Expand shows them again.
void CNewOrderNoticeWnd::Collapse() {
    if (m_bCollapsed) return;
    // Set before FitToCards, which picks the size and the corner by this flag.
    m_bCollapsed = true;
    for (const wchar_t* name : {L"new_order_notice_header", L"new_order_notice_list"}) {
        if (CControlUI* part = m_pm.FindControl(name)) part->SetVisible(false);
    }
    if (CControlUI* badge = m_pm.FindControl(L"new_order_notice_badge")) badge->SetVisible(true);
    ShowCount();
    FitToCards();
}

void CNewOrderNoticeWnd::Expand() {
    if (!m_bCollapsed) return;
    m_bCollapsed = false;
    if (CControlUI* badge = m_pm.FindControl(L"new_order_notice_badge")) badge->SetVisible(false);
    for (const wchar_t* name : {L"new_order_notice_header", L"new_order_notice_list"}) {
        if (CControlUI* part = m_pm.FindControl(name)) part->SetVisible(true);
    }
    FitToCards();
}

LRESULT CNewOrderNoticeWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The handler is moved out and cleared before it runs, so it runs at most once, and the local
    // copy keeps it alive if it sets a new one. It must not delete this object, which still
    // handles the message afterwards.
    if (uMsg == WM_DESTROY && m_onGone) {
        std::function<void()> on_gone = std::move(m_onGone);
        m_onGone = nullptr;
        on_gone();
    }
    return CSkinnedPopupWnd::HandleMessage(uMsg, wParam, lParam);
}

CContainerUI* CNewOrderNoticeWnd::Cards() const {
    return m_pm.FindControl<CContainerUI>(L"new_order_notice_list");
}

// Returns true only when a card was added. A higher arrival means a newer order. A false result
// covers an order that already has a card, one too old to be kept and a card that failed to load;
// only the too old one is still counted.
bool CNewOrderNoticeWnd::AddOrder(const CWaimaiOrder& order, unsigned arrival) {
    CContainerUI* cards = Cards();
    if (!cards) return false;
    for (int i = 0; i < cards->GetCount(); ++i) {
        if (cards->GetItemAt(i)->GetUserData() == U(order.id)) return false;
    }
    // The orders sit by arrival between the events before them and after them.
    const int events = EventCount();
    // Walks down past the newer orders. With one leading event and orders of arrival 9, 7 and 4,
    // an order of arrival 5 starts at index 1, passes 9 and 7 and lands at index 3, above 4. An
    // equal arrival goes above the one already there.
    int at = events;
    while (at < cards->GetCount() - TrailingEventCount() &&
           m_shown[CDovatrekString::UnicodeToUtf8(cards->GetItemAt(at)->GetUserData())].arrival > arrival) {
        ++at;
    }
    // Counted before a card exists, so the failure path below has to take it back.
    ++m_unseen;
    // Older than every kept card: it would be trimmed at once, so it is only counted.
    if (at - events >= kCardsKept) {
        ShowCount();
        return false;
    }
    CDialogBuilder builder;
    CControlUI* card = builder.Create(L"new_order_notice_item.xml", nullptr, &m_pm);
    if (!card) {
        --m_unseen;
        LOG_INFO("the new order pop-up can't load new_order_notice_item.xml ("
                 << CDovatrekString::UnicodeToUtf8(builder.GetLastError()) << ")");
        return false;
    }
    // The id in the user data ties the card to its m_shown entry; Card, Notify and the trim below
    // depend on it.
    card->SetUserData(U(order.id));
    const bool selftake = order.is_selftake == "1";
    SetText(card, L"new_order_notice_number",
            order.restaurant_number.empty() ? L"新订单" : L"#" + U(order.restaurant_number));
    SetText(card, L"new_order_notice_kind", selftake ? L"到店自取" : L"外卖配送");
    SetText(card, L"new_order_notice_time", U(order.order_date));
    SetText(card, L"new_order_notice_customer", L"顾客：" + U(order.customer_name));
    SetText(card, L"new_order_notice_dishes", Dishes(order));
    SetText(card, L"new_order_notice_total", L"总计：￥" + U(CDovatrekString::DoubleToString(order.price, 2)));
    if (auto* box = dynamic_cast<CContainerUI*>(card)) {
        if (CControlUI* sound = box->FindSubControl(L"new_order_notice_sound")) sound->SetVisible(m_bSoundFailed);
    }
    // The card is complete before it joins the list, and the trim below never
    // reaches it (it sits above the cut), so nothing touches a removed card.
    m_shown[order.id] = Shown{order, arrival};
    cards->AddAt(card, at);
    // Only orders are trimmed, from the bottom of their band. With 1 leading event, 21 orders and
    // 2 trailing events the count is 24: 24 - 1 - 2 exceeds 20, so index 24 - 2 - 1 = 21, the last
    // order, goes. m_unseen is left alone.
    while (cards->GetCount() - events - TrailingEventCount() > kCardsKept) {
        CControlUI* oldest = cards->GetItemAt(cards->GetCount() - TrailingEventCount() - 1);
        // Erased while the card still exists, as the key is read from its user data.
        m_shown.erase(CDovatrekString::UnicodeToUtf8(oldest->GetUserData()));
        cards->Remove(oldest);
    }
    ShowCount();
    FitToCards();
    return true;
}

// Presses the open button of the topmost card that has a visible and enabled one; cards without it
// are passed over. Returns false when there is none.
bool CNewOrderNoticeWnd::OpenNewest() {
    CContainerUI* cards = Cards();
    for (int i = 0; cards && i < cards->GetCount(); ++i) {
        auto* card = dynamic_cast<CContainerUI*>(cards->GetItemAt(i));
        CControlUI* open = card ? card->FindSubControl(L"new_order_notice_open") : nullptr;
        if (open && open->IsVisible() && open->IsEnabled()) return open->Activate();
    }
    return false;
}

void CNewOrderNoticeWnd::ShowCount() {
    if (CControlUI* title = m_pm.FindControl(L"new_order_notice_title")) {
        // Only events on it: it is no longer about new orders.
        const bool events_only = m_shown.empty() && EventCount() + TrailingEventCount() > 0;
        // A single order gets the plain title and three give "新订单 3"; the badge carries the number
        // in every case.
        title->SetText(events_only ? std::wstring(L"需要处理")
                       : m_unseen > 1 ? L"新订单 " + std::to_wstring(m_unseen)
                                      : std::wstring(L"新订单"));
    }
    if (CControlUI* badge = m_pm.FindControl(L"new_order_notice_badge")) {
        badge->SetText(L"新订单 " + std::to_wstring(m_unseen));
    }
}

void CNewOrderNoticeWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != L"click" || !msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    if (name == L"new_order_notice_close") {
        // Must come before Close, so that the orders are reported while m_shown still holds them.
        // Orders trimmed from the list have no entry and are not reported.
        DropAll();
        Close(IDCANCEL);
        return;
    }
    if (name == L"new_order_notice_collapse") {
        Collapse();
        return;
    }
    if (name == L"new_order_notice_badge") {
        Expand();
        return;
    }
    if (name == L"new_order_notice_event_button") {
        // The button sits in a row inside the card, so the card is two parents up; the event and
        // order templates must keep this nesting.
        CControlUI* row = msg.pSender->GetParent();
        CControlUI* card = row ? row->GetParent() : nullptr;
        if (!card || !m_onEvent) return;
        const std::wstring key = card->GetUserData();
        if (key.rfind(kEventKeyPrefix, 0) != 0) return;
        // The prefix is cut off again, so the handler gets the key as ShowEvent was given it:
        // "event:printer:x" arrives as "printer:x". The handler may call RemoveEvent, which can
        // remove this card and close the window, so nothing here uses the card afterwards.
        m_onEvent(CDovatrekString::UnicodeToUtf8(key.substr(std::wcslen(kEventKeyPrefix))),
                  CDovatrekString::UnicodeToUtf8(msg.pSender->GetUserData()));
        return;
    }
    if (name != L"new_order_notice_open" && name != L"new_order_notice_dismiss" && name != L"new_order_notice_accept") {
        return;
    }
    CControlUI* box = msg.pSender->GetParent();
    CControlUI* card = box ? box->GetParent() : nullptr;
    CContainerUI* cards = Cards();
    // A card that is no longer in the list is ignored, so its order is not counted down twice.
    if (!card || !cards || cards->GetItemIndex(card) < 0) return;
    const std::string id = CDovatrekString::UnicodeToUtf8(card->GetUserData());
    if (name == L"new_order_notice_accept") {
        // Disabled before the handler runs: a double click sends one confirmation.
        if (!msg.pSender->IsEnabled() || !m_onAccept) return;
        SetCardAccept(id, Accept::kSending);
        // Accepting keeps the card, its m_shown entry and the count; the button's next state comes
        // through SetCardAccept.
        m_onAccept(m_shown[id].order);
        return;
    }
    // A copy, because the entry is erased on the next line and the handlers below still need the
    // order and its arrival.
    const Shown shown = m_shown[id];
    m_shown.erase(id);
    --m_unseen;
    // The card goes before the handler runs: opening may take a moment, and
    // a second click must not open the order twice.
    cards->Remove(card);
    ShowCount();
    FitToCards();
    // Event cards count too, so the window stays open while one of them remains.
    const bool last = cards->GetCount() == 0;
    if (name == L"new_order_notice_open" && m_onOpen) m_onOpen(id, shown.order.order_no);
    if (name == L"new_order_notice_dismiss" && m_onDropped) m_onDropped(shown.order, shown.arrival);
    if (last) Close(IDOK);
}

// Reports the orders but leaves the cards and m_shown as they are; the caller closes the window.
// The loop runs over a sorted copy, so a handler that changes m_shown does not disturb the
// iteration.
void CNewOrderNoticeWnd::DropAll() {
    if (!m_onDropped) return;
    // Oldest first, so that a recall that adds them again keeps the newest on top.
    std::vector<std::pair<unsigned, std::string>> by_arrival;
    for (const auto& [id, shown] : m_shown) by_arrival.emplace_back(shown.arrival, id);
    std::sort(by_arrival.begin(), by_arrival.end());
    for (const auto& [arrival, id] : by_arrival) m_onDropped(m_shown[id].order, arrival);
}

// Compares the whole user data: an order is found by its bare id, an event only by its key with
// the "event:" prefix.
CControlUI* CNewOrderNoticeWnd::Card(const std::string& id) const {
    CContainerUI* cards = Cards();
    if (!cards) return nullptr;
    for (int i = 0; i < cards->GetCount(); ++i) {
        if (cards->GetItemAt(i)->GetUserData() == U(id)) return cards->GetItemAt(i);
    }
    return nullptr;
}

// The orders come in list order, newest first. Event cards have no m_shown entry and drop out
// here.
std::vector<CWaimaiOrder> CNewOrderNoticeWnd::Orders() const {
    std::vector<CWaimaiOrder> orders;
    CContainerUI* cards = Cards();
    for (int i = 0; cards && i < cards->GetCount(); ++i) {
        const auto shown = m_shown.find(CDovatrekString::UnicodeToUtf8(cards->GetItemAt(i)->GetUserData()));
        if (shown != m_shown.end()) orders.push_back(shown->second.order);
    }
    return orders;
}

// Replaces only the stored order, which later goes to the accept and dismiss handlers; the labels
// on the card stay as built. An order without a card is ignored.
void CNewOrderNoticeWnd::UpdateOrder(const CWaimaiOrder& order) {
    const auto shown = m_shown.find(order.id);
    if (shown != m_shown.end()) shown->second.order = order;
}

void CNewOrderNoticeWnd::SetCardState(const std::string& id, const std::wstring& text) {
    if (CControlUI* card = Card(id)) SetText(card, L"new_order_notice_state", text);
}

void CNewOrderNoticeWnd::SetSoundFailed(bool failed) {
    // Kept for the cards AddOrder builds later; the loop below brings the existing ones in line.
    m_bSoundFailed = failed;
    CContainerUI* cards = Cards();
    for (int i = 0; cards && i < cards->GetCount(); ++i) {
        auto* card = dynamic_cast<CContainerUI*>(cards->GetItemAt(i));
        if (CControlUI* sound = card ? card->FindSubControl(L"new_order_notice_sound") : nullptr) sound->SetVisible(failed);
    }
}

void CNewOrderNoticeWnd::SetCardAccept(const std::string& id, Accept accept) {
    auto* card = dynamic_cast<CContainerUI*>(Card(id));
    CControlUI* button = card ? card->FindSubControl(L"new_order_notice_accept") : nullptr;
    if (!button) return;
    // A button that was not offered stays hidden when there is nothing to accept or the order is
    // already accepted. Once visible it is not hidden again here, only disabled.
    if (!button->IsVisible() && (accept == Accept::kNone || accept == Accept::kAccepted)) return;
    button->SetVisible(true);
    // Enabled only while offered, which is what makes Notify ignore a second click during sending.
    button->SetEnabled(accept == Accept::kOffered);
    // A pale button reads as done, not as one more thing to press.
    button->SetAttribute(L"bkcolor", accept == Accept::kOffered ? L"#FF2BA471" : L"#FF9BCFB5");
    button->SetText(accept == Accept::kSending ? L"接单中…" : accept == Accept::kAccepted ? L"已接单" : L"接单");
}

// One card per key: a further call with the same key changes only the title and the detail.
// Buttons and position are fixed when the card is created, so changing them needs RemoveEvent
// first.
void CNewOrderNoticeWnd::ShowEvent(const EventCard& event) {
    CContainerUI* cards = Cards();
    if (!cards) return;
    auto* card = dynamic_cast<CContainerUI*>(Card(CDovatrekString::UnicodeToUtf8(kEventKeyPrefix) + event.key));
    if (!card) {
        CDialogBuilder builder;
        card = dynamic_cast<CContainerUI*>(builder.Create(L"new_order_notice_event.xml", nullptr, &m_pm));
        if (!card) {
            LOG_INFO("the new order pop-up can't load new_order_notice_event.xml ("
                     << CDovatrekString::UnicodeToUtf8(builder.GetLastError()) << ")");
            return;
        }
        card->SetUserData(kEventKeyPrefix + U(event.key));
        auto* row = dynamic_cast<CContainerUI*>(card->FindSubControl(L"new_order_notice_event_buttons"));
        // Each button is inserted at index 1, pushing the earlier ones to the right: "history"
        // then "close" ends up as close, history. The child at index 0 stays in front.
        for (std::size_t i = 0; row && i < event.buttons.size(); ++i) {
            auto* button = new CButtonUI;
            button->SetName(L"new_order_notice_event_button");
            button->SetUserData(U(event.buttons[i].first));
            button->SetText(event.buttons[i].second);
            // Width grows with the text: four characters give 4 * 14 + 36 = 92, three give 78.
            button->SetFixedWidth(static_cast<int>(event.buttons[i].second.size()) * 14 + 36);
            button->SetFixedHeight(32);
            const bool main = i == 0;
            button->SetAttribute(L"bkcolor", main ? L"#FFFF6A2B" : L"#FFFFFFFF");
            button->SetAttribute(L"hotbkcolor", main ? L"#FFFF7F47" : L"#FFF4F5F7");
            button->SetAttribute(L"textcolor", main ? L"#FFFFFFFF" : L"#FF3C4858");
            if (!main) {
                button->SetAttribute(L"bordercolor", L"#FFDCDFE6");
                button->SetAttribute(L"bordersize", L"1");
            }
            button->SetAttribute(L"borderround", L"6,6");
            button->SetAttribute(L"cursor", L"hand");
            // The main action sits at the right end, where the orders' cards have theirs.
            row->AddAt(button, 1);
        }
        // The "first" mark is what EventCount looks for, so it has to go with the place at the
        // top. A later event of this kind lands above the earlier ones, and the others are
        // appended below the orders, which keeps the three bands intact.
        if (event.first) {
            card->AddCustomAttribute(L"first", L"1");
            cards->AddAt(card, 0);
        } else {
            cards->Add(card);
        }
    }
    SetText(card, L"new_order_notice_event_title", event.title);
    SetText(card, L"new_order_notice_event_detail", event.detail);
    ShowCount();
    FitToCards();
}

// An unknown key is ignored. Removing the last card of any kind closes the window, so callers must
// not count on it being open afterwards.
void CNewOrderNoticeWnd::RemoveEvent(const std::string& key) {
    CContainerUI* cards = Cards();
    CControlUI* card = Card(CDovatrekString::UnicodeToUtf8(kEventKeyPrefix) + key);
    if (!cards || !card) return;
    cards->Remove(card);
    ShowCount();
    FitToCards();
    if (cards->GetCount() == 0) Close(IDOK);
}

// Counts upwards from the end of the list and stops at the first order. The leading events are
// left out of the range, so a list holding only those gives 0 and no card is counted in both
// bands.
int CNewOrderNoticeWnd::TrailingEventCount() const {
    CContainerUI* cards = Cards();
    int events = 0;
    while (cards && events < cards->GetCount() - EventCount() &&
           cards->GetItemAt(cards->GetCount() - 1 - events)->GetUserData().rfind(kEventKeyPrefix, 0) == 0 &&
           cards->GetItemAt(cards->GetCount() - 1 - events)->GetCustomAttribute(L"first") != L"1") {
        ++events;
    }
    return events;
}

// Counts the marked cards from the top, which is also the index of the first order.
int CNewOrderNoticeWnd::EventCount() const {
    CContainerUI* cards = Cards();
    int events = 0;
    while (cards && events < cards->GetCount() && cards->GetItemAt(events)->GetCustomAttribute(L"first") == L"1") {
        ++events;
    }
    return events;
}

// Also true while the window is collapsed, since hidden cards stay in the list.
bool CNewOrderNoticeWnd::HasEvent(const std::string& key) const {
    return Card(CDovatrekString::UnicodeToUtf8(kEventKeyPrefix) + key) != nullptr;
}
