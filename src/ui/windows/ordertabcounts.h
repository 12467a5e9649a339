#pragma once
#include "platform/ui/uilib.h"

// How many orders wait in the new-order and refund lists, on their tabs:
// fetched in the background lane, or taken from a list answer as it is
// shown (a list the cashier is looking at counts itself).
class OrderTabCounts {
public:
    explicit OrderTabCounts(CPaintManagerUI& pm) : m_pm(pm) {}

    void Refresh();
    // `count` of the list `type`; -1 (no count known) changes nothing.
    void Show(int type, int count);

private:
    CPaintManagerUI& m_pm;
};
