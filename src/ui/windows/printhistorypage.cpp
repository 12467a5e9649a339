/*
 * Fills the print history from the engine's snapshot and carries out its buttons. Open and the
 * buttons force a refresh, while a changed snapshot refreshes only with the page in view and a
 * version other than m_changes. m_rows grows with each "more" and starts again at Open.
 */
#include "ui/windows/printhistorypage.h"

#include <memory>
#include <vector>

#include "ui/controls/printhistoryui.h"
#include "push/cmessagepush.h"
#include "ui/windows/cconfirmdlg.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/signinlink.h"

namespace {

constexpr int kHistoryPage = 4;

}  // namespace

void PrintHistoryPage::Open() {
    m_rows = kRows;
    Refresh(true);
}

void PrintHistoryPage::OnSnapshotChanged() {
    auto* tab = m_pm.FindControl<CTabLayoutUI>(L"switch");
    // Changes that come while another page is in view are not drawn; the forced refresh in Open
    // catches up.
    if (tab && tab->GetCurSel() == kHistoryPage) Refresh(false);
}

void PrintHistoryPage::Refresh(bool force) {
    CMessagePush* push = m_link.Get();
    if (!push) return;
    const std::shared_ptr<const EngineSnapshot> snapshot = push->GetPrintSnapshot();
    if (!force && snapshot->version == m_changes) return;
    m_changes = snapshot->version;
    // One more than the page holds tells whether there are more.
    std::vector<JournalEntry> entries = snapshot->Newest(m_rows + 1);
    // With m_rows at 50, 51 entries are asked for. If 51 come, the last is dropped and the "more"
    // bar shown; if 50 come, there are no more.
    const bool more = entries.size() > m_rows;
    if (more) entries.pop_back();
    FillPrintHistory(m_pm, m_pm.FindControl<CContainerUI>(L"print_history_list"), entries, *snapshot);
    if (CControlUI* empty = m_pm.FindControl(L"print_history_empty")) empty->SetVisible(entries.empty());
    if (CControlUI* bar = m_pm.FindControl(L"print_history_more_bar")) bar->SetVisible(more);
}

void PrintHistoryPage::OnClick(CControlUI* sender) {
    if (!m_link.Get()) return;
    const std::wstring name = sender->GetName();
    if (name == L"print_history_refresh") {
        Refresh(true);
        return;
    }
    if (name == L"print_history_more") {
        m_rows += kRows;
        Refresh(true);
        return;
    }
    const std::int64_t id = JournalIdOfButton(sender);
    // 0 means the button belongs to no journal entry.
    if (id == 0) return;
    if (name == L"print_history_abandon" &&
        !AskConfirm(m_pm.GetPaintWindow(), L"放弃打印", L"确定放弃这张小票？放弃后不会再自动打印。")) {
        return;
    }
    // The question may have outlasted the sign-in.
    CMessagePush* push = m_link.Get();
    if (!push) return;
    // Any name but retry abandons the entry, so a new row button needs its own branch before this.
    const bool done = name == L"print_history_retry" ? push->RetryJournalEntry(id) : push->AbandonJournalEntry(id);
    if (!done) m_frame.ShowNotice(L"这条打印记录已无法操作，已刷新列表");
    // Refreshed after a failure too, since the entry has then changed under the list.
    Refresh(true);
}
