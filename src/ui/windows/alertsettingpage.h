#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/uilib.h"

class AlertSound;
class MainFrame;

// The alert's settings: its volume, how often an order nobody accepted rings
// again, and "试听", which plays it now as a new order would.
class AlertSettingPage {
public:
    // `sound`: the player the dispatcher rings with, null before it exists.
    AlertSettingPage(CPaintManagerUI& pm, MainFrame& frame, std::function<std::shared_ptr<AlertSound>()> sound)
        : m_pm(pm), m_frame(frame), m_sound(std::move(sound)) {}

    void Init();
    // False when the sender is none of this page's controls.
    bool OnClick(const std::wstring& name);
    // False for any other combo box.
    bool OnItemSelect(CComboUI* combo);

private:
    void TryAlertSound();

    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
    const std::function<std::shared_ptr<AlertSound>()> m_sound;
};
