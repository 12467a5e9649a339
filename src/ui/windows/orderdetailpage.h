#pragma once
#include <string>

#include "platform/ui/uilib.h"

class MainFrame;

// The order detail page (page 1 of "switch"): opens an order fetched from
// the server, or the order book's copy while the server cannot be reached,
// and runs the page's order actions; after a success the order is fetched
// again; its return button goes back to the lists, its print button is the
// cashier's print.
class OrderDetailPage {
public:
    OrderDetailPage(CPaintManagerUI& pm, MainFrame& frame) : m_pm(pm), m_frame(frame) {}

    // Fetches the order on a worker while the list is busy, then shows it.
    void Open(const std::string& id, const std::string& order_no);
    // The page's buttons; false for any other control.
    bool OnClick(const std::wstring& name, CControlUI* sender);

private:
    void RunAction(const std::wstring& action);

    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
};
