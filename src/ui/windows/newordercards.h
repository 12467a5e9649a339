#pragma once
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api/cwaimaiorder.h"
#include "platform/ui/uilib.h"
#include "print/journal/printjobstore.h"

class CNewOrderNoticeWnd;
class MainFrame;

// The new-order pop-up's cards: one a new order, in the order they arrived,
// with its state line and "接单"; the cards the cashier dropped wait behind
// "main_status_recall". The rows and the pager give up the column where the
// pop-up stands. The pop-up also carries the event cards (printers, refunds,
// cancellations) that the window puts on it.
class NewOrderCards {
public:
    // What the cards ask of the window besides the frame's services.
    class Host {
    public:
        // "查看详情" on a card: the window comes forward with the order's details.
        virtual void OpenOrderFromNotice(const std::string& id, const std::string& order_no) = 0;
        // A button of an event card.
        virtual void OnNoticeEvent(const std::string& key, const std::string& action) = 0;
        // The vendor took the order's confirmation (`accepted`) or it was given up.
        virtual void OnConfirmationEnded(const std::string& id, bool accepted) = 0;
        // The print jobs the engine holds for the order.
        virtual std::vector<JournalEntry> OrderPrintJobs(const std::string& id) = 0;

    protected:
        ~Host() = default;
    };

    NewOrderCards(CPaintManagerUI& pm, MainFrame& frame, Host& host) : m_pm(pm), m_frame(frame), m_host(host) {}

    // A new order's card; `order` holds what is known of it.
    void Add(const CWaimaiOrder& order, unsigned arrival);
    // A card whose details the print path did not fetch: fetched here first.
    void FetchAndAdd(const std::string& id, const std::string& order_no, unsigned arrival);
    // The cards' state lines and "接单", as the orders and their print jobs stand now.
    void Refresh();
    // The card part of a confirmation's end: the order reads as its details would now.
    void OnConfirmationEnded(const std::string& id, bool accepted);
    // "main_status_recall": the dropped cards come back.
    void Recall();
    // "接单" on a card or a desktop note: the list's 确认, sent from there.
    void Accept(const CWaimaiOrder& order);

    // The pop-up, opened when it is not shown; null when it cannot be created.
    CNewOrderNoticeWnd* Popup();
    // The pop-up while it is open, else null.
    CNewOrderNoticeWnd* Shown() const { return m_pNotice; }
    // What the pop-up covers of the screen, empty while it is hidden.
    RECT Covered() const;
    // Raises the pop-up above the workspace (a click into the workspace may have lifted it over).
    void KeepInFront();
    // The rows and the pager give up the column where the pop-up stands, and
    // the out-of-date mark starts after its badge.
    void MakeRoom();
    void SetSoundFailed(bool failed);
    void SetStripHeight(int height);
    void Close();

private:
    void KeepDropped(const CWaimaiOrder& order, unsigned arrival);
    void ShowRecall();
    HWND Window() const { return m_pm.GetPaintWindow(); }

    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
    Host& m_host;
    CNewOrderNoticeWnd* m_pNotice = nullptr;
    bool m_soundFailed = false;
    // The cards dropped last, oldest first, with their arrival.
    std::vector<std::pair<CWaimaiOrder, unsigned>> m_droppedCards;
    // Orders whose automatic confirmation the dispatcher gave up, newest last.
    std::deque<std::string> m_confirmGivenUp;
    // Orders whose automatic confirmation the vendor took, newest last: a card
    // added after the news (its details still on their way then) learns it too.
    std::deque<std::string> m_confirmAccepted;
    // Orders whose card's "接单" is still unanswered.
    std::set<std::string> m_accepting;
};
