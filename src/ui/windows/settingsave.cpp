/*
 * Writes settings through to the store and keeps the check boxes in step with it. A click goes
 * from ClickSettingCheckBox to SaveSettingCheckBox and on to SaveSettingNow, which puts the old
 * value back when saving fails.
 */
#include "ui/windows/settingsave.h"

#include "base/params.h"
#include "helper/cdovatrekstring.h"
#include "ui/windows/mainframe.h"

void ShowSettingCheckBox(CPaintManagerUI& pm, const wchar_t* name) {
    if (auto* box = pm.FindControl<COptionUI>(name)) {
        box->Selected(GetParam(CDovatrekString::UnicodeToUtf8(name)) == "1", false);
    }
}

bool ClickSettingCheckBox(CPaintManagerUI& pm, MainFrame& frame, const std::wstring& name,
                          std::initializer_list<const wchar_t*> boxes) {
    for (const wchar_t* box : boxes) {
        if (name != box) continue;
        // A listed name counts as handled even when the page has no such box.
        if (auto* option = pm.FindControl<COptionUI>(box)) SaveSettingCheckBox(*option, !option->IsSelected(), frame);
        return true;
    }
    return false;
}

bool SaveSettingNow(const std::string& key, const std::string& value, std::wstring& failure) {
    const std::string before = GetParam(key);
    if (SetParam(key, value, true)) return true;
    // The error text is taken before the old value goes back, so that second SetParam cannot
    // change what is reported.
    failure = CDovatrekString::Utf8ToUnicode("保存失败：" + LastSaveError());
    SetParam(key, before, false);
    return false;
}

bool SaveSettingCheckBox(COptionUI& box, bool on, MainFrame& frame, bool keep_box) {
    std::wstring failure;
    if (SaveSettingNow(CDovatrekString::UnicodeToUtf8(box.GetName()), on ? "1" : "0", failure)) return true;
    if (keep_box) KeepSettingCheckBox(box, on);
    frame.ShowNotice(failure);
    return false;
}

void KeepSettingCheckBox(COptionUI& box, bool on) { box.Selected(on, false); }
