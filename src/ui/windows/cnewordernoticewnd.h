#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/cwaimaiorder.h"
#include "platform/ui/uilib.h"
#include "ui/windows/skinnedpopupwnd.h"

// The small topmost window that announces new orders, built from
// "new_order_notice.xml": one card per order, newest on top, each with
// "查看详情" and "忽略". It stands on its own (no owner), so it shows while the
// main window is hidden in the tray or minimised. It closes when its last
// card is dismissed or its close button is clicked.
class CNewOrderNoticeWnd : public CSkinnedPopupWnd {
public:
    // Called when "查看详情" is clicked, with the order's id and number.
    using OpenHandler = std::function<void(const std::string& id, const std::string& order_no)>;

    // Called for every card the cashier drops (忽略, or "×" for all of them),
    // with the order as the card showed it and its place among arrivals.
    using DropHandler = std::function<void(const CWaimaiOrder& order, unsigned arrival)>;

    // Called when "接单" is clicked, with the order as the card shows it.
    using AcceptHandler = std::function<void(const CWaimaiOrder& order)>;

    // What a card's "接单" button shows. Once shown it keeps its place,
    // disabled, so that nothing moves under a double click.
    enum class Accept { kNone, kOffered, kSending, kAccepted };

    // Something else that needs a person, shown beside the orders' cards:
    // a refund request, a cancellation, a printer that cannot print.
    struct EventCard {
        // Names the event: a second one with the same key replaces it.
        std::string key;
        std::wstring title;
        std::wstring detail;
        // (action, caption), the first drawn as the main one.
        std::vector<std::pair<std::string, std::wstring>> buttons;
        // Before the orders' cards (a printer that cannot print holds them
        // all up); other events follow them, so that many never bury a new order.
        bool first = false;
    };
    // Called with the card's key and the button's action; the card stays
    // until the handler removes it.
    using EventHandler = std::function<void(const std::string& key, const std::string& action)>;

    explicit CNewOrderNoticeWnd(OpenHandler on_open);

    // Creates the window at the bottom right of the work area; null on failure.
    HWND Open();
    // Puts the order among the cards by `arrival` (a later one above an
    // earlier one, whichever's details came first); an order already shown
    // is not added twice. True when the order was new to the pop-up.
    bool AddOrder(const CWaimaiOrder& order, unsigned arrival);
    // Called once from WM_DESTROY; the owner forgets its pointer there.
    void SetOnGone(std::function<void()> on_gone);
    void SetOnDropped(DropHandler on_dropped);
    void SetOnAccept(AcceptHandler on_accept);
    void SetOnEvent(EventHandler on_event);
    // Adds the card on top, or brings a shown one with the same key up to date in its place.
    void ShowEvent(const EventCard& event);
    void RemoveEvent(const std::string& key);
    bool HasEvent(const std::string& key) const;

    // Called each time the window moved or changed size, so that the
    // workspace can keep its buttons clear of it.
    void SetOnPlaced(std::function<void()> on_placed);
    // Opens the order of the topmost order card as its 查看详情 does; false
    // when no card has an order to open.
    bool OpenNewest();
    // The orders on the cards, top first.
    std::vector<CWaimaiOrder> Orders() const;
    // A card's order with fresher details; an order without a card is ignored.
    void UpdateOrder(const CWaimaiOrder& order);
    // The card's line on what happened to the order since it arrived.
    void SetCardState(const std::string& id, const std::wstring& text);
    void SetCardAccept(const std::string& id, Accept accept);
    // Every card says the alert could not be played, while that holds.
    void SetSoundFailed(bool failed);
    // Above the workspace again, without taking the keyboard from it.
    void BringToFront();
    // "收起" shrinks the window to a small badge ("新订单 3") that keeps
    // counting; a click on the badge brings the cards back.
    void Collapse();
    void Expand();
    // The workspace's status strip grew or shrank: the window stays above it.
    void SetStripHeight(int height);
    bool IsCollapsed() const { return m_bCollapsed; }

    void Notify(TNotifyUI& msg) override;

protected:
    const wchar_t* GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowCount();
    // As tall as its cards (two at most, the rest scroll) in the work area's
    // bottom right corner, or the badge bottom left; above the status strip.
    void FitToCards();
    CContainerUI* Cards() const;

    void DropAll();
    CControlUI* Card(const std::string& id) const;
    // Event cards before the orders' cards, and after them.
    int EventCount() const;
    int TrailingEventCount() const;

    OpenHandler m_onOpen;
    DropHandler m_onDropped;
    AcceptHandler m_onAccept;
    EventHandler m_onEvent;
    std::function<void()> m_onGone;
    std::function<void()> m_onPlaced;
    struct Shown {
        CWaimaiOrder order;
        unsigned arrival = 0;
    };
    // The cards' orders by order id.
    std::map<std::string, Shown> m_shown;
    // Orders shown since the pop-up opened and not yet opened or dismissed,
    // with those whose cards made way for newer ones.
    int m_unseen = 0;
    bool m_bCollapsed = false;
    int m_stripHeight = 31;
    bool m_bSoundFailed = false;
};
