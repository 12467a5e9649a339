#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/uilib.h"

// The notice bar under the tabs: a failure stays until dismissed or
// superseded, a success goes by itself after a moment unless it is to stay.
// The last failures it showed are kept, with their time, for support.
class NoticeBar {
public:
    explicit NoticeBar(CPaintManagerUI& pm) : m_pm(pm) {}

    void Show(const std::wstring& text, bool success, bool stay);
    // "main_notice_close", and the success's own timer.
    void Hide();
    // What the start repaired in the database, until the cashier closes it.
    void ShowDatabaseRepair();
    // Oldest first.
    std::vector<std::wstring> RecentErrors() const { return {m_recentErrors.begin(), m_recentErrors.end()}; }

private:
    HWND Window() const { return m_pm.GetPaintWindow(); }

    CPaintManagerUI& m_pm;
    std::deque<std::wstring> m_recentErrors;
};
