#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "attention/listwatch.h"
#include "platform/ui/uilib.h"

class DesktopNotes;
class MainFrame;
class NewOrderRings;
class NewOrderCards;
class OrderTabCounts;
class SignInLink;

// The refund and cancelled lists, looked at every 30 s in the background
// lane (first page only, behind every click): a new refund request and a
// cancellation of an order this counter took in pop up as cards and ring.
class RefundCancelWatch {
public:
    using OpenOrder = std::function<void(const std::string& id, const std::string& order_no)>;
    struct Parts {
        NewOrderRings& alert;
        NewOrderCards& cards;
        DesktopNotes& notes;
        OrderTabCounts& tabCounts;
    };

    RefundCancelWatch(CPaintManagerUI& pm, MainFrame& frame, SignInLink& link, Parts parts, OpenOrder open)
        : m_pm(pm), m_frame(frame), m_link(link), m_parts(parts), m_open(std::move(open)) {}

    // How often the lists are looked at (30 s); zero looks never (tests
    // that count requests or cards).
    static void SetInterval(std::chrono::milliseconds interval);
    // Starts the timer `timer` and looks at once.
    void Start(UINT_PTR timer);
    void Look();
    // A button of a refund's or a cancellation's card; false when the key
    // is none of theirs.
    bool OnEvent(const std::string& key, const std::string& action);
    // Refund requests waiting for the shop at the last look; -1 before it.
    int RefundsWaiting() const { return m_refundsWaiting; }

private:
    void KeepRow(const WatchedRow& row);
    // Orders waiting on the new-order list ring and count; ones gone from it were handled elsewhere.
    void OnNewListLooked(const std::vector<WatchedRow>& rows, int count);
    void OnRefundRequest(const WatchedRow& row);
    void OnRefundAnswered(const std::string& id);
    void OnOrderCancelled(const WatchedRow& row, bool first_look);

    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
    SignInLink& m_link;
    Parts m_parts;
    OpenOrder m_open;
    ListWatch m_listWatch;
    // A look is under way; the lists were looked at once; the push link's
    // change time then.
    bool m_watching = false;
    bool m_watchedOnce = false;
    std::int64_t m_watchedLinkSince = 0;
    // The rows of the cards, for their buttons, oldest first.
    std::map<std::string, WatchedRow> m_rows;
    std::deque<std::string> m_rowIds;
    int m_refundsWaiting = -1;
};
