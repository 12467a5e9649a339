#pragma once
#include <memory>
#include <string>

#include "platform/ui/uilib.h"

struct MessagePushOptions;
class DesktopNotes;
class NewOrderRings;
class NewOrderCards;
class NewOrderInbox;
class OrderDetailPage;
class OrderListPage;

// New orders from the dispatcher: the alert, the desktop note, the pop-up's
// cards and the new-order list, and the end of their automatic confirmation.
class NewOrderFeed {
public:
    struct Parts {
        NewOrderRings& alert;
        NewOrderCards& cards;
        DesktopNotes& notes;
        OrderListPage& orderList;
        OrderDetailPage& orderDetail;
    };

    NewOrderFeed(CPaintManagerUI& pm, Parts parts) : m_pm(pm), m_parts(parts) {}

    // The dispatcher's options: new orders go to the inbox and wake the window.
    void Watch(MessagePushOptions& options);
    // The automatic confirmation of a new order ended, or a card's "接单" was taken.
    void OnConfirmationEnded(const std::string& id, bool accepted);
    // From a card or a note: the window comes forward with the order's details.
    void OpenOrder(const std::string& id, const std::string& order_no);
    // New orders taken from the inbox since the window opened.
    unsigned Taken() const { return m_taken; }

private:
    // Takes what waits in the inbox into the pop-up and refreshes the
    // new-order list where the cashier sees page 1.
    void OnNewOrders();

    CPaintManagerUI& m_pm;
    Parts m_parts;
    unsigned m_taken = 0;
    // Shared with the dispatcher's workers, which outlive the window.
    std::shared_ptr<NewOrderInbox> m_inbox;
};
