/*
 * Shows and saves the system settings, along with the version, account and data folder texts. Init
 * fills the controls, and OnClick passes a click to the shared check box helper, the start-up
 * entry or the support line. The start-up box follows the session's actual entry, so that entry is
 * changed first and the setting saved after it.
 */
#include "ui/windows/systemsettingpage.h"

#include "base/autostart.h"
#include "base/loginit.h"
#include "base/params.h"
#include "buildid.h"
#include "helper/cdovatrekstring.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/settingsave.h"
#include "ui/windows/supportphone.h"

namespace {

const wchar_t kAutoStart[] = L"setting_is_auto_start";
const wchar_t kAutoLogin[] = L"setting_is_auto_login";
const wchar_t kCloseToTray[] = L"setting_is_close_min";
constexpr char kSupportPhoneKey[] = "setting_support_phone";
constexpr DWORD kDoneColor = 0xFF2BA471;
constexpr DWORD kErrorColor = 0xFFE5484D;

void ShowPhoneResult(CPaintManagerUI& pm, const std::wstring& text, DWORD color) {
    if (auto* label = pm.FindControl<CLabelUI>(L"setting_support_phone_result")) {
        label->SetText(text);
        label->SetTextColor(color);
    }
}

}  // namespace

std::wstring ProgramVersionText() {
    return L"Quorvin收银软件 v1.0（构建 " + CDovatrekString::Utf8ToUnicode(QV_BUILD_ID) + L"）";
}

void SystemSettingPage::Init() {
    ShowSupportTexts();
    for (const wchar_t* box : {kAutoLogin, kCloseToTray}) ShowSettingCheckBox(m_pm, box);
    // The box says whether the session would start the program, whatever
    // the stored setting says.
    if (auto* box = m_pm.FindControl<COptionUI>(kAutoStart)) box->Selected(AutoStartExists(), false);
    if (CControlUI* edit = m_pm.FindControl(L"setting_support_phone")) {
        edit->SetText(CDovatrekString::Utf8ToUnicode(GetParam(kSupportPhoneKey)));
    }
    // Clears the outcome of an earlier save, which says nothing about the number just loaded.
    ShowPhoneResult(m_pm, L"", kDoneColor);
}

bool SystemSettingPage::OnClick(const std::wstring& name) {
    // kAutoStart is not in this list, because its click has to change the start-up entry before
    // the setting is saved.
    if (ClickSettingCheckBox(m_pm, m_frame, name, {kAutoLogin, kCloseToTray})) return true;
    if (name == kAutoStart) {
        if (auto* box = m_pm.FindControl<COptionUI>(kAutoStart)) ToggleAutoStart(*box);
    } else if (name == L"setting_support_phone_save") {
        SaveSupportPhone();
    } else {
        return false;
    }
    return true;
}

void SystemSettingPage::ToggleAutoStart(COptionUI& box) {
    // The click comes before the box changes: its state is still the old one.
    const bool on = !box.IsSelected();
    std::string error;
    // One click makes one call, chosen by the new state. A failure returns before
    // SaveSettingCheckBox, so the setting is not saved as if the entry had changed. Adding gives a
    // reason for the notice; removing has none to give.
    if (!(on ? AddAutoStart(error) : RemoveAutoStart())) {
        KeepSettingCheckBox(box, on);
        m_frame.ShowNotice(CDovatrekString::Utf8ToUnicode(on ? "系统参数错误, 不能随系统启动：" + error
                                                             : std::string("不能取消开机自动启动")));
        return;
    }
    // The entry was changed: the box shows what the session will do, saved or not.
    SaveSettingCheckBox(box, on, m_frame, false);
}

// Runs from Init and again after a saved number. It reads the stored parameter rather than the
// edit box, so a number that is still being typed does not reach the label.
void SystemSettingPage::ShowSupportTexts() {
    // The shop's support line is configuration; an empty one says so rather
    // than showing a number nobody answers.
    const std::string phone = GetParam(kSupportPhoneKey);
    if (CControlUI* label = m_pm.FindControl(L"main_contact_phone")) {
        label->SetText(L"客服热线：" + (phone.empty() ? std::wstring(L"未设置") : CDovatrekString::Utf8ToUnicode(phone)));
    }
    if (CControlUI* label = m_pm.FindControl(L"setting_version_text")) label->SetText(ProgramVersionText());
    if (CControlUI* label = m_pm.FindControl(L"setting_version_account")) {
        label->SetText(L"当前账号：" + CDovatrekString::Utf8ToUnicode(GetCurrentUsername()));
    }
    if (CControlUI* label = m_pm.FindControl(L"setting_version_data")) {
        label->SetText(L"数据目录：" + CDovatrekString::Utf8ToUnicode(GetDataDir()));
    }
}

void SystemSettingPage::SaveSupportPhone() {
    CControlUI* edit = m_pm.FindControl(L"setting_support_phone");
    std::string phone = CDovatrekString::UnicodeToUtf8(edit ? edit->GetText() : std::wstring());
    CDovatrekString::Trim(phone);
    // Empty text is valid here, which is how the cashier clears the number. Text that is refused
    // stays in the box to be corrected.
    if (!IsValidSupportPhone(phone)) {
        ShowPhoneResult(m_pm, L"号码格式不对，例如 0571-8888 6666 或 400-123-4567", kErrorColor);
        return;
    }
    std::wstring failure;
    if (!SaveSettingNow(kSupportPhoneKey, phone, failure)) {
        ShowPhoneResult(m_pm, failure, kErrorColor);
        return;
    }
    if (edit) edit->SetText(CDovatrekString::Utf8ToUnicode(phone));
    // Must follow the save, since it reads the number back from the parameters.
    ShowSupportTexts();
    ShowPhoneResult(m_pm, phone.empty() ? L"已清除" : L"已保存", kDoneColor);
}
