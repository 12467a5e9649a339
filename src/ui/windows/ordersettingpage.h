#pragma once
#include <string>

#include "platform/ui/uilib.h"

class MainFrame;

// "新订单设置": what a new order does by itself (rings, is confirmed, pops
// up, and whether the pop-up stays folded). Each change is stored at once.
class OrderSettingPage {
public:
    OrderSettingPage(CPaintManagerUI& pm, MainFrame& frame) : m_pm(pm), m_frame(frame) {}

    // Shows the stored settings, without notifications.
    void Init();
    // False when the sender is none of this page's controls.
    bool OnClick(const std::wstring& name);

private:
    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
};
