#pragma once
#include <string>

#include "platform/ui/uilib.h"

class MainFrame;
class OrderDetailPage;
class OrderListUI;
class OrderTabCounts;

// The order lists (page 0 of "switch"): the seven lists, their pager, and
// the rows' actions, each run on a worker while the list is busy; its answer
// is dropped when the cashier has moved on meanwhile. A row's print goes to
// the window, its details to the detail page.
class OrderListPage {
public:
    OrderListPage(CPaintManagerUI& pm, MainFrame& frame, OrderDetailPage& detail, OrderTabCounts& counts)
        : m_pm(pm), m_frame(frame), m_detail(detail), m_counts(counts) {}

    // The list counts its tab as it is shown; the first list shows at once
    // when its tab is the one in front.
    void Init();
    // The rows' buttons and the pager's; false for any other control.
    bool OnClick(const std::wstring& name, CControlUI* sender);
    // Another list chosen (1 to 7): its first page.
    void ShowList(int type);
    // Up / Down choose a row, Enter opens it, P prints it, C confirms it.
    // False when the list has no rows or the key is none of these.
    bool OnKey(WPARAM key);
    // Fetches the list again after `delay_ms`; a later call moves it.
    void ScheduleRefresh(UINT delay_ms);
    // The refresh timer of the window elapsed.
    void OnRefreshTimer();
    // Orders arrived: the first page of the new-order list shows them, any
    // other list or page stays where the cashier left it.
    void OnNewOrders(bool autoconfirm);

private:
    void RunRowAction(const std::wstring& name, CControlUI* sender);
    OrderListUI* List() const;
    HWND Window() const { return m_pm.GetPaintWindow(); }

    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
    OrderDetailPage& m_detail;
    OrderTabCounts& m_counts;
};
