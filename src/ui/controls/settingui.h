#pragma once
#include "platform/ui/uicontainer.h"

// The settings page's container; the main window fills and drives it.
class CSettingUI : public CVerticalLayoutUI {
public:
    void DoEvent(TEventUI& event) override;
};
