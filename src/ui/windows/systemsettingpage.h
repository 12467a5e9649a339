#pragma once
#include <string>

#include "platform/ui/uilib.h"

class MainFrame;

// "系统设置" and "版本信息": start with the session, sign in by itself, close
// to the tray, the shop's support line (also on the contact page), and the
// program's version, account and data folder.
class SystemSettingPage {
public:
    SystemSettingPage(CPaintManagerUI& pm, MainFrame& frame) : m_pm(pm), m_frame(frame) {}

    // Shows the stored settings and the texts, without notifications.
    void Init();
    // False when the sender is none of this page's controls.
    bool OnClick(const std::wstring& name);

private:
    void ShowSupportTexts();
    void ToggleAutoStart(COptionUI& box);
    void SaveSupportPhone();

    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
};

// The program's name, version and build, as support asks for it.
std::wstring ProgramVersionText();
