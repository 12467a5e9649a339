/*
 * Routes the settings tab's events to its sub-pages. Clicks and combo choices are offered to one
 * page after another until one claims them, while a page switch is matched by name and selects the
 * page by index. The diagnostics button is handled here, since its text draws on the push link and
 * the notice bar.
 */
#include "ui/windows/settingstab.h"

#include "push/cmessagepush.h"
#include "platform/os/clipboard.h"
#include "platform/os/system_info.h"
#include "ui/windows/alertsettingpage.h"
#include "ui/windows/chufangprinterpage.h"
#include "ui/windows/daysummarypage.h"
#include "ui/windows/diagnostics.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/noticebar.h"
#include "ui/windows/ordersettingpage.h"
#include "ui/windows/shouyinprinterpage.h"
#include "ui/windows/signinlink.h"
#include "ui/windows/systemsettingpage.h"

namespace {

// Index of the kitchen printer page in "setting_switch".
constexpr int kChufangPage = 2;

}  // namespace

// Every page is made before the first Init runs. `parts` holds references only, so the frame,
// link, notice bar and day summary must outlive this object.
SettingsTab::SettingsTab(CPaintManagerUI& pm, Parts parts, std::function<std::shared_ptr<AlertSound>()> sound)
    : m_pm(pm),
      m_parts(parts),
      m_order(std::make_unique<OrderSettingPage>(pm, parts.frame)),
      m_alert(std::make_unique<AlertSettingPage>(pm, parts.frame, std::move(sound))),
      m_shouyin(std::make_unique<ShouyinPrinterPage>(pm, parts.frame)),
      m_chufang(std::make_unique<ChufangPrinterPage>(pm, parts.frame)),
      m_system(std::make_unique<SystemSettingPage>(pm, parts.frame)) {
    m_system->Init();
    m_order->Init();
    m_shouyin->Init();
    m_alert->Init();
    m_chufang->Init();
}

// Defined here because the unique_ptr members need the complete page types, which the header only
// declares.
SettingsTab::~SettingsTab() = default;

void SettingsTab::OnShown() {
    // Coming back to the tab with the kitchen printer page already selected counts as showing that
    // page, so its retry runs without a page switch.
    if (auto* tab = m_pm.FindControl<CTabLayoutUI>(L"setting_switch")) OnPageShown(tab->GetCurSel());
}

bool SettingsTab::OnPageSwitch(const std::wstring& name) {
    static const wchar_t* const kPages[] = {L"setting_waimai_order_switch", L"setting_printer_switch",
                                            L"setting_chufang_printer_switch", L"setting_system_switch",
                                            L"setting_system_update"};
    // The position in kPages is also the page index in "setting_switch", so both must keep the
    // same order: "setting_chufang_printer_switch" sits at 2, which is kChufangPage. The bound 5
    // has to follow the array's length.
    for (int i = 0; i < 5; ++i) {
        if (name != kPages[i]) continue;
        if (auto* tab = m_pm.FindControl<CTabLayoutUI>(L"setting_switch")) tab->SelectItem(i);
        OnPageShown(i);
        return true;
    }
    return false;
}

void SettingsTab::OnPageShown(int page) {
    // A fetch that failed is tried again whenever the cashier comes to the printers.
    if (page == kChufangPage) m_chufang->OnShown();
}

void SettingsTab::OnClick(CControlUI* sender) {
    const std::wstring name = sender->GetName();
    if (name == L"setting_copy_diagnostics") {
        CopyDiagnostics();
        return;
    }
    // The first page to return true ends the search; what none of the four claims goes to the
    // system page.
    if (m_order->OnClick(name) || m_alert->OnClick(name) || m_shouyin->OnClick(name, sender) ||
        m_chufang->OnClick(name, sender)) {
        return;
    }
    m_system->OnClick(name);
}

void SettingsTab::OnItemSelect(CControlUI* sender) {
    auto* combo = dynamic_cast<CComboUI*>(sender);
    if (!combo) return;
    if (m_shouyin->OnItemSelect(combo) || m_alert->OnItemSelect(combo)) return;
    m_parts.daySummary.OnItemSelect(combo);
}

void SettingsTab::CopyDiagnostics() {
    DiagnosticsInput input;
    input.version = ProgramVersionText();
    input.system = qv::os::SystemDescription();
    // Without a push object the link state and printer list stay as DiagnosticsInput sets them up,
    // and the rest is still copied.
    if (CMessagePush* push = m_parts.link.Get()) {
        input.push_connected = push->GetPushLinkStatus().connected;
        input.printers = push->GetPrinterStatus();
    }
    input.recent_errors = m_parts.noticeBar.RecentErrors();
    if (qv::os::CopyToClipboard(DiagnosticsText(input))) {
        m_parts.frame.ShowNotice(L"诊断信息已复制，可粘贴给客服", true);
    } else {
        m_parts.frame.ShowNotice(L"无法复制诊断信息：没有可用的剪贴板");
    }
}
