// The settings tab of the main window: each sub-page is filled once when the
// window starts, then hands its clicks and choices to its own page.
#include "ui/windows/alertsettingpage.h"
#include "ui/windows/chufangprinterpage.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/daysummarypage.h"
#include "ui/windows/ordersettingpage.h"
#include "ui/windows/shouyinprinterpage.h"
#include "ui/windows/systemsettingpage.h"

namespace {

// Index of the kitchen printer page in "setting_switch".
constexpr int kChufangPage = 2;

}  // namespace

void CMainWnd::InitSettingStatus() {
    MainFrame& frame = *this;
    m_orderSetting = std::make_unique<OrderSettingPage>(m_pm, frame);
    m_alertSetting = std::make_unique<AlertSettingPage>(m_pm, frame, [this] { return m_alertSound; });
    m_shouyinSetting = std::make_unique<ShouyinPrinterPage>(m_pm, frame);
    m_chufangSetting = std::make_unique<ChufangPrinterPage>(m_pm, frame);
    m_systemSetting = std::make_unique<SystemSettingPage>(m_pm, frame);
    m_systemSetting->Init();
    m_orderSetting->Init();
    m_shouyinSetting->Init();
    m_alertSetting->Init();
    m_chufangSetting->Init();
}

void CMainWnd::OnSettingPageShown(int page) {
    // A fetch that failed is tried again whenever the cashier comes to the printers.
    if (page == kChufangPage && m_chufangSetting) m_chufangSetting->OnShown();
}

void CMainWnd::OnSettingClick(TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName();
    if (name == L"setting_copy_diagnostics") {
        CopyDiagnostics();
        return;
    }
    if (!m_orderSetting) return;
    if (m_orderSetting->OnClick(name) || m_alertSetting->OnClick(name) || m_shouyinSetting->OnClick(name, msg.pSender) ||
        m_chufangSetting->OnClick(name, msg.pSender)) {
        return;
    }
    m_systemSetting->OnClick(name);
}

void CMainWnd::OnItemSelect(TNotifyUI& msg) {
    auto* combo = dynamic_cast<CComboUI*>(msg.pSender);
    if (!combo || !m_shouyinSetting) return;
    if (m_shouyinSetting->OnItemSelect(combo) || m_alertSetting->OnItemSelect(combo)) return;
    m_daySummary->OnItemSelect(combo);
}
