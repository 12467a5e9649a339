#pragma once
#include "platform/ui/uilib.h"

class DaySummaryPage;
class MainFrame;
class NewOrderCards;
class OrderListPage;
class OrderSearchBox;

// The workspace's keys: Ctrl+F the search box, Ctrl+1 to 4 the top tabs, N
// the newest order on the pop-up; on the lists 1 to 7 choose a list, Page Up
// / Page Down page through it, and the row keys; on the detail page Escape
// goes back, P prints and C confirms. Letters typed into a field are the
// field's.
class WorkspaceKeys {
public:
    WorkspaceKeys(CPaintManagerUI& pm, MainFrame& frame, OrderSearchBox& search, NewOrderCards& cards,
                  OrderListPage& list, DaySummaryPage& summary)
        : m_pm(pm), m_frame(frame), m_search(search), m_cards(cards), m_list(list), m_summary(summary) {}

    // WM_KEYDOWN; false when the key goes on to the focused control.
    bool OnKeyDown(WPARAM key);

private:
    // Keys while the search box has the keyboard: Escape ends the search,
    // Down or Enter goes to the rows found, the rest are typed.
    bool OnSearchBoxKey(WPARAM key);

    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
    OrderSearchBox& m_search;
    NewOrderCards& m_cards;
    OrderListPage& m_list;
    DaySummaryPage& m_summary;
};
