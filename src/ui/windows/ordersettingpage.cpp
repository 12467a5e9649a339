/*
 * Ties four check boxes to the shared setting helpers: Init shows them and OnClick passes clicks
 * on.
 */
#include "ui/windows/ordersettingpage.h"

#include "ui/windows/settingsave.h"

namespace {

// Init and OnClick must both list a box, or it is shown without reacting or reacts without being
// shown.
const wchar_t kVoice[] = L"setting_is_new_waimai_voice";
const wchar_t kAutoConfirm[] = L"setting_is_new_waimai_autoconfirm";
const wchar_t kDialog[] = L"setting_is_new_waimai_dialog";
const wchar_t kStayCollapsed[] = L"setting_notice_stay_collapsed";

}  // namespace

void OrderSettingPage::Init() {
    for (const wchar_t* box : {kVoice, kAutoConfirm, kDialog, kStayCollapsed}) ShowSettingCheckBox(m_pm, box);
}

bool OrderSettingPage::OnClick(const std::wstring& name) {
    return ClickSettingCheckBox(m_pm, m_frame, name, {kVoice, kAutoConfirm, kDialog, kStayCollapsed});
}
