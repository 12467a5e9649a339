// The shop's support line on the system settings page.
#include <string>

#include "helper/cdovatrekstring.h"
#include "base/params.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/supportphone.h"

namespace {

constexpr char kSupportPhoneKey[] = "setting_support_phone";
constexpr DWORD kDoneColor = 0xFF2BA471;
constexpr DWORD kErrorColor = 0xFFE5484D;

void ShowResult(CPaintManagerUI& pm, const std::wstring& text, DWORD color) {
    if (auto* label = pm.FindControl<CLabelUI>(L"setting_support_phone_result")) {
        label->SetText(text);
        label->SetTextColor(color);
    }
}

}  // namespace

// Fills the edit from the stored number and blanks the result label, so a message from an earlier
// save does not stay beside it.
void CMainWnd::InitSupportPhoneSetting() {
    if (CControlUI* edit = m_pm.FindControl(L"setting_support_phone")) {
        edit->SetText(CDovatrekString::Utf8ToUnicode(GetParam(kSupportPhoneKey)));
    }
    ShowResult(m_pm, L"", kDoneColor);
}

// Returns false only for a click on another button; a rejected number and a failed save still
// count as handled.
bool CMainWnd::OnSupportPhoneClick(const std::wstring& name) {
    if (name != L"setting_support_phone_save") return false;
    CControlUI* edit = m_pm.FindControl(L"setting_support_phone");
    std::string phone = CDovatrekString::UnicodeToUtf8(edit ? edit->GetText() : std::wstring());
    CDovatrekString::Trim(phone);
    if (!IsValidSupportPhone(phone)) {
        ShowResult(m_pm, L"号码格式不对，例如 0571-8888 6666 或 400-123-4567", kErrorColor);
        return true;
    }
    // Read before SetParam, because the failure branch needs the previous number to put it back.
    const std::string before = GetParam(kSupportPhoneKey);
    if (!SetParam(kSupportPhoneKey, phone, true)) {
        SetParam(kSupportPhoneKey, before, false);
        ShowResult(m_pm, CDovatrekString::Utf8ToUnicode("保存失败：" + LastSaveError()), kErrorColor);
        return true;
    }
    // The edit gets the trimmed text, so it shows exactly what was stored. An empty number that
    // passed the check counts as clearing the setting.
    if (edit) edit->SetText(CDovatrekString::Utf8ToUnicode(phone));
    ShowSupportPages();
    ShowResult(m_pm, phone.empty() ? L"已清除" : L"已保存", kDoneColor);
    return true;
}
