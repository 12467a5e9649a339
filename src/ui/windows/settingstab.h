#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/uilib.h"

class AlertSettingPage;
class AlertSound;
class ChufangPrinterPage;
class DaySummaryPage;
class MainFrame;
class NoticeBar;
class OrderSettingPage;
class ShouyinPrinterPage;
class SignInLink;
class SystemSettingPage;

// The settings tab: each sub-page is filled once when the window starts,
// then hands its clicks and choices to its own page; "复制诊断信息" puts what
// support asks for on the clipboard.
class SettingsTab {
public:
    struct Parts {
        MainFrame& frame;
        SignInLink& link;
        NoticeBar& noticeBar;
        DaySummaryPage& daySummary;
    };

    // Fills the pages from the settings store; the kitchen printer rows
    // follow once the category fetch is answered.
    SettingsTab(CPaintManagerUI& pm, Parts parts, std::function<std::shared_ptr<AlertSound>()> sound);
    ~SettingsTab();

    // The tab came into view with the sub-page it shows.
    void OnShown();
    // "selectchanged" of a sub-page's switch; false for any other control.
    bool OnPageSwitch(const std::wstring& name);
    // Every click on a control named "setting_..." except "setting_logout".
    void OnClick(CControlUI* sender);
    // "itemselect" of the tab's combo boxes.
    void OnItemSelect(CControlUI* sender);

private:
    // A sub-page (index in "setting_switch") came into view.
    void OnPageShown(int page);
    void CopyDiagnostics();

    CPaintManagerUI& m_pm;
    Parts m_parts;
    std::unique_ptr<OrderSettingPage> m_order;
    std::unique_ptr<AlertSettingPage> m_alert;
    std::unique_ptr<ShouyinPrinterPage> m_shouyin;
    std::unique_ptr<ChufangPrinterPage> m_chufang;
    std::unique_ptr<SystemSettingPage> m_system;
};
