/*
 * Shows one notice at a time in the main window's bar, coloured by outcome, and keeps the latest
 * failures with their clock time. Show decides whether the notice leaves by timer; Hide serves
 * both that timer and the close button. The database repair notice takes the same path but always
 * stays.
 */
#include "ui/windows/noticebar.h"

#include <chrono>
#include <cstdint>

#include "db/csqlite3_repair.h"
#include "helper/cdovatrekstring.h"
#include "platform/ui/uitimer.h"
#include "ui/controls/printhistoryui.h"
#include "ui/windows/cmainwnd_timers.h"

namespace {

constexpr UINT kSuccessNoticeMs = 3000;
constexpr std::size_t kRecentErrorsKept = 5;

std::int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct NoticeLook {
    DWORD background;
    DWORD border;
    DWORD text;
};
constexpr NoticeLook kFailureLook{0xFFFEF3F2, 0xFFF04438, 0xFFB42318};
constexpr NoticeLook kSuccessLook{0xFFECFDF3, 0xFF32D583, 0xFF067647};

}  // namespace

void NoticeBar::Show(const std::wstring& text, bool success, bool stay) {
    if (!success) {
        // Recorded before the controls are looked up, so a failure is kept even when the layout
        // has no bar. A sixth entry pushes out the oldest.
        m_recentErrors.push_back(ClockText(WallClockMs()) + L" " + text);
        if (m_recentErrors.size() > kRecentErrorsKept) m_recentErrors.pop_front();
    }
    CControlUI* box = m_pm.FindControl(L"main_notice_box");
    auto* label = m_pm.FindControl<CLabelUI>(L"main_notice");
    if (!box || !label) return;
    const NoticeLook& look = success ? kSuccessLook : kFailureLook;
    box->SetBkColor(look.background);
    box->SetBorderColor(look.border);
    label->SetTextColor(look.text);
    label->SetText(text);
    // The box fills a strip kept for it: nothing else moves.
    box->SetVisible(true);
    // A second success restarts the full 3 seconds. Any notice that stays must stop the timer of
    // an earlier success, which would otherwise hide it.
    if (success && !stay) {
        ::SetTimer(Window(), kNoticeTimer, kSuccessNoticeMs);
    } else {
        ::KillTimer(Window(), kNoticeTimer);
    }
}

void NoticeBar::ShowDatabaseRepair() {
    const DatabaseRepair repair = TakeDatabaseRepair();
    if (repair.kind == DatabaseRepair::Kind::kNone) return;
    // Only a restored database is shown as a success; other repairs look like failures and also
    // enter the recent errors.
    Show(CDovatrekString::Utf8ToUnicode(DatabaseRepairText(repair)), repair.kind == DatabaseRepair::Kind::kRestored,
         true);
}

void NoticeBar::Hide() {
    ::KillTimer(Window(), kNoticeTimer);
    if (CControlUI* box = m_pm.FindControl(L"main_notice_box")) box->SetVisible(false);
}
