#pragma once
#include "platform/ui/uidlgbuilder.h"

// Creates the program's own controls named in the skins.
class CDialogBuilderCallbackEx : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(const wchar_t* pstrClass) override;
};
