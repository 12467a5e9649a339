#pragma once
#include <string>

#include "api/cwaimaiorder.h"
#include "platform/ui/uilib.h"
#include "ui/windows/handprint.h"

class MainFrame;
class SignInLink;

// The cashier's own print of an order from a list row or the detail page: a
// small menu at the button chooses the receipt, the kitchen tickets or both,
// whatever the automatic printing is set to. A copy of what is already on
// paper is headed "重打".
class CashierPrint {
public:
    CashierPrint(CPaintManagerUI& pm, MainFrame& frame, SignInLink& link) : m_pm(pm), m_frame(frame), m_link(link) {}

    // The menu opens at `button`; an order the detail page does not hold
    // is fetched first (the order book's copy without the server).
    void Print(const std::string& id, const std::string& order_no, const std::string& restaurant_number,
               CControlUI* button);

private:
    HandPrintChoice AskChoice(CControlUI* button);
    void Send(CWaimaiOrder order, HandPrintChoice choice);

    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
    SignInLink& m_link;
    HandPrintRepeatGuard m_handPrints;
};
