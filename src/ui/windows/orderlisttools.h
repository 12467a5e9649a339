#pragma once
#include <memory>
#include <string>

#include "platform/ui/uilib.h"

class DaySummaryPage;
class MainFrame;
class OfflineOrders;
class OrderListPage;
class OrderSearchBox;

// What sits beside the order lists: the list switches, the search box, the
// orders kept on this computer and the day summary.
class OrderListTools {
public:
    OrderListTools(CPaintManagerUI& pm, MainFrame& frame, OrderListPage& lists);
    ~OrderListTools();

    OrderSearchBox& SearchBox() { return *m_searchBox; }
    DaySummaryPage& DaySummary() { return *m_daySummary; }
    // A click on one of theirs; false for any other control.
    bool OnClick(const std::wstring& name);
    // "selectchanged" of a list switch; false for any other control.
    bool OnListSwitch(const std::wstring& name);
    // "textchanged" of "waimai_order_search".
    void OnTextChanged();
    // Their timers; false for any other.
    bool OnTimer(UINT_PTR timer);

private:
    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
    OrderListPage& m_lists;
    std::unique_ptr<OrderSearchBox> m_searchBox;
    std::unique_ptr<OfflineOrders> m_offline;
    std::unique_ptr<DaySummaryPage> m_daySummary;
};
