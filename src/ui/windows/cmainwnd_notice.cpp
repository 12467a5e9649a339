// The notice bar under the tabs, and the guard against slips on moved buttons.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>

#include "ui/controls/orderlistui.h"
#include "ui/controls/printhistoryui.h"
#include "ui/controls/waimaiorderinfoui.h"
#include "helper/cdovatrekstring.h"
#include "platform/ui/uitimer.h"
#include "db/csqlite3_repair.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/cmainwnd_timers.h"

namespace {

constexpr UINT kSuccessNoticeMs = 3000;
constexpr std::size_t kRecentErrorsKept = 5;

std::int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Shared by the whole process, so SetSlipWindow changes the guard for every window at once.
std::chrono::milliseconds g_slipWindow{500};

struct NoticeLook {
    DWORD background;
    DWORD border;
    DWORD text;
};
constexpr NoticeLook kFailureLook{0xFFFEF3F2, 0xFFF04438, 0xFFB42318};
constexpr NoticeLook kSuccessLook{0xFFECFDF3, 0xFF32D583, 0xFF067647};

}  // namespace

void CMainWnd::SetSlipWindow(std::chrono::milliseconds window) { g_slipWindow = window; }

void CMainWnd::ShowNotice(const std::wstring& text, bool bSuccess, bool bStay) {
    if (!bSuccess) {
        // Failures are recorded before the controls are looked up, so they are kept even when the
        // bar cannot be shown. The sixth pushes out the oldest.
        m_recentErrors.push_back(ClockText(WallClockMs()) + L" " + text);
        if (m_recentErrors.size() > kRecentErrorsKept) m_recentErrors.pop_front();
    }
    CControlUI* box = m_pm.FindControl(L"main_notice_box");
    auto* label = m_pm.FindControl<CLabelUI>(L"main_notice");
    if (!box || !label) return;
    const NoticeLook& look = bSuccess ? kSuccessLook : kFailureLook;
    box->SetBkColor(look.background);
    box->SetBorderColor(look.border);
    label->SetTextColor(look.text);
    label->SetText(text);
    // The box fills a strip kept for it: nothing else moves.
    box->SetVisible(true);
    // Only a plain success goes away by itself. Setting the timer again restarts its 3000 ms; for
    // other notices it must be stopped, or a success at 0 s would hide a failure shown at 2 s one
    // second later.
    if (bSuccess && !bStay) {
        ::SetTimer(m_hWnd, kNoticeTimer, kSuccessNoticeMs);
    } else {
        ::KillTimer(m_hWnd, kNoticeTimer);
    }
}

void CMainWnd::ShowDatabaseRepairNotice() {
    const DatabaseRepair repair = TakeDatabaseRepair();
    if (repair.kind == DatabaseRepair::Kind::kNone) return;
    // A restored database is shown in the success colours, any other repair as a failure. Both
    // stay until replaced or hidden.
    ShowNotice(CDovatrekString::Utf8ToUnicode(DatabaseRepairText(repair)),
               repair.kind == DatabaseRepair::Kind::kRestored, true);
}

void CMainWnd::HideNotice() {
    ::KillTimer(m_hWnd, kNoticeTimer);
    if (CControlUI* box = m_pm.FindControl(L"main_notice_box")) box->SetVisible(false);
}

// True when a guarded button is pressed within the slip window after its list or page changed
// layout, as the click was probably aimed at what stood there before. With the default 500 ms, a
// press after 200 ms is a slip and one after 600 ms is not.
bool CMainWnd::IsSlip(CControlUI* sender) const {
    static const std::wstring kGuarded[] = {L"print", L"preview", L"info",    L"confirme",
                                            L"success", L"fail",  L"agree", L"disagree"};
    const std::wstring name = sender->GetName();
    std::wstring action;
    // Stays at the clock's epoch when the list or page is missing, which normally lies far outside
    // the window, so the press counts as meant.
    std::chrono::steady_clock::time_point changed;
    if (name.rfind(L"waimai_order_list_", 0) == 0) {
        // 18 is the length of the prefix: "waimai_order_list_print" leaves "print". The detail
        // page's prefix below has 23 characters. A renamed prefix needs its number changed too.
        action = name.substr(18);
        if (OrderListUI* list = OrderList()) changed = list->LayoutChangedAt();
    } else if (name.rfind(L"waimai_order_info_page_", 0) == 0) {
        action = name.substr(23);
        if (CWaimaiOrderInfoUI* page = OrderInfoPage()) changed = page->LayoutChangedAt();
    }
    // A name with neither prefix leaves the action empty, which is not in the list, so such
    // buttons are never held back.
    if (std::find(std::begin(kGuarded), std::end(kGuarded), action) == std::end(kGuarded)) return false;
    return std::chrono::steady_clock::now() - changed < g_slipWindow;
}
