/*
 * Hands each event to the vertical layout base class unchanged.
 */
#include "ui/controls/settingui.h"

void CSettingUI::DoEvent(TEventUI& event) { CVerticalLayoutUI::DoEvent(event); }
