#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/ui/uilib.h"

class MainFrame;
class SignInLink;

// The print history page (page 4 of "switch"): the journal's newest
// entries from the engine's snapshot, a page at a time, and their retry and
// abandon buttons.
class PrintHistoryPage {
public:
    PrintHistoryPage(CPaintManagerUI& pm, MainFrame& frame, SignInLink& link) : m_pm(pm), m_frame(frame), m_link(link) {}

    // The cashier came to the page: it starts again at its first page.
    void Open();
    // The snapshot changed: redrawn while the page is in view.
    void OnSnapshotChanged();
    // Fills the list when the journal changed, or always on `force`.
    void Refresh(bool force);
    // A control named "print_history_...".
    void OnClick(CControlUI* sender);

private:
    static constexpr std::size_t kRows = 50;

    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
    SignInLink& m_link;
    // The journal's change count the list shows, and how many of the newest
    // entries it shows ("print_history_more" adds a page).
    std::uint64_t m_changes = 0;
    std::size_t m_rows = kRows;
};
