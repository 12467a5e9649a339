/*
 * Turns a class name from a skin into a new control by exact, case-sensitive comparison; any other
 * name gives null. The control comes as a plain pointer that is not kept here.
 */
#include "ui/controls/dialogbuildercallbackex.h"

#include <cwchar>

#include "ui/controls/orderlistui.h"
#include "ui/controls/settingui.h"
#include "ui/controls/waimaiorderinfoui.h"
#include "ui/controls/waimaiorderitemui.h"

CControlUI* CDialogBuilderCallbackEx::CreateControl(const wchar_t* pstrClass) {
    if (std::wcscmp(pstrClass, L"WaimaiOrderList") == 0) return new OrderListUI;
    if (std::wcscmp(pstrClass, L"WaimaiOrderItem") == 0) return new CWaimaiOrderItemUI;
    if (std::wcscmp(pstrClass, L"WaimaiOrderInfo") == 0) return new CWaimaiOrderInfoUI;
    if (std::wcscmp(pstrClass, L"Setting") == 0) return new CSettingUI;
    return nullptr;
}
