/*
 * Edits one kitchen printer in a modal dialog. InitWindow loads the stored values, then fills the
 * fallback box and the category rows, fetching the categories first when none are known. Notify
 * clears error labels as fields change and leads to Save, which checks every field, writes the
 * fallback and then the printer, and puts both back if either write fails. m_storedIds holds the
 * chosen categories as loaded, and m_fallbacks must stay in step with the items of the fallback
 * box.
 */
#include "ui/windows/cchufangsettingwnd.h"

#include <algorithm>
#include <vector>

#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "base/params.h"
#include "print/settings/chufangaddress.h"
#include "api/goodstypes.h"
#include "print/settings/chufangfallback.h"
#include "print/settings/chufangprinter.h"
#include "ui/async/windowrequests.h"

namespace {

constexpr int kCategoryRowHeight = 30;
// Counted in characters, not bytes, as CharacterCount does.
constexpr std::size_t kNameMaxCharacters = 32;

// The label of a chosen category that the server no longer lists.
const wchar_t kDeletedCategory[] = L"（已删除的分类）";

// Leading and trailing blanks of what the cashier typed.
std::string Trimmed(const std::wstring& typed) {
    // U+3000 is the full-width space that Chinese input methods type. Text made only of blanks
    // comes back empty, which Save refuses as a name.
    const std::size_t first = typed.find_first_not_of(L" \t\r\n\u3000");
    if (first == std::wstring::npos) return std::string();
    const std::size_t last = typed.find_last_not_of(L" \t\r\n\u3000");
    return CDovatrekString::UnicodeToUtf8(typed.substr(first, last - first + 1));
}

// Characters of a UTF-8 text (continuation bytes not counted).
std::size_t CharacterCount(const std::string& utf8) {
    std::size_t count = 0;
    // A UTF-8 continuation byte has the form 10xxxxxx, so masking with 0xC0 gives 0x80. "厨1" is
    // four bytes, E5 8E A8 31, of which 8E and A8 are skipped, so the count is 2.
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

}  // namespace

CChufangSettingWnd::CChufangSettingWnd(int mode) : CSkinnedPopupWnd(L"chufang_printer_setting.xml"), m_mode(mode) {}

void CChufangSettingWnd::SetDate(std::string date) { m_date = std::move(date); }

const wchar_t* CChufangSettingWnd::GetWindowClassName() const { return L"UILoginFrame"; }

void CChufangSettingWnd::OnFinalMessage(HWND hWnd) {
    m_pm.RemovePreMessageFilter(this);
    CSkinnedPopupWnd::OnFinalMessage(hWnd);
}

bool CChufangSettingWnd::OnSkinLoaded() {
    // Lets MessageHandler see keys before the focused control does. OnFinalMessage takes the
    // filter out again, so the paint manager keeps no pointer to a closed dialog.
    m_pm.AddPreMessageFilter(this);
    InitWindow();
    return true;
}

void CChufangSettingWnd::OnSkinFailed(const std::wstring& error) {
    LOG_INFO("the kitchen printer dialog can't load chufang_printer_setting.xml ("
             << CDovatrekString::UnicodeToUtf8(error) << ")");
    // Without its skin there is nothing to edit: the dialog goes at once and
    // its modal loop answers as if it had been closed.
    Close(IDCANCEL);
}

void CChufangSettingWnd::InitWindow() {
    // These labels only show after a failed check or a missing fallback, so all start hidden. This
    // has to come before FillFallbacks, which may show the last of them.
    for (const wchar_t* error : {L"chufang_setting_ip_error", L"chufang_setting_name_error", L"chufang_setting_fenlei_error",
                                 L"chufang_setting_fallback_delay_error", L"chufang_setting_fallback_gone"}) {
        if (CControlUI* label = m_pm.FindControl(error)) label->SetVisible(false);
    }
    if (CControlUI* title = m_pm.FindControl(L"chufang_setting_title")) {
        title->SetText(m_mode == kModeEdit ? L"修改厨房打印机" : L"新建厨房打印机");
    }
    auto* name = m_pm.FindControl(L"chufang_setting_name");
    auto* ip = m_pm.FindControl(L"chufang_setting_ip");
    auto* guige = m_pm.FindControl<CComboUI>(L"chufang_setting_guige");
    auto* fendan = m_pm.FindControl<COptionUI>(L"chufang_setting_fendan");
    auto* fenlei = m_pm.FindControl<COptionUI>(L"chufang_setting_fenlei");

    if (m_mode == kModeEdit) {
        const ChufangPrinter printer = GetChufangPrinter(m_date);
        if (name) name->SetText(CDovatrekString::Utf8ToUnicode(printer.name));
        if (ip) ip->SetText(CDovatrekString::Utf8ToUnicode(printer.ip));
        if (guige) {
            guige->SetInternVisible(true);
            // Item 0 stands for "58" and item 1 for everything else; Save maps them back the same
            // way, so the order of the skin's items matters.
            guige->SelectItem(printer.guige == "58" ? 0 : 1, false, false);
        }
        if (fendan) fendan->Selected(printer.fendan == "1", false);
        if (fenlei) fenlei->Selected(printer.fenlei == "1", false);
        // Kept as loaded: FillCategories ticks its rows from this, and Save writes it back when no
        // category list is known. It must be set before FillCategories runs.
        m_storedIds = printer.fenlei_ids;
    } else {
        if (name) name->SetText(L"");
        if (ip) ip->SetText(L"");
        if (guige) guige->SelectItem(0, false, false);
        if (fendan) fendan->Selected(false, false);
        if (fenlei) fenlei->Selected(false, false);
    }
    FillFallbacks();
    FillCategories();
    // The rows were just filled without a list; FetchCategories fills them again with the loading
    // line, and once more when the answer is in.
    if (!FoodTypesKnown()) FetchCategories();
}

void CChufangSettingWnd::FillFallbacks() {
    auto* combo = m_pm.FindControl<CComboUI>(L"chufang_setting_fallback");
    if (!combo) return;
    // A new printer has no date yet to look up, so it starts from the default fallback.
    const ChufangFallback stored = m_mode == kModeEdit ? GetChufangFallback(m_date) : ChufangFallback();
    combo->RemoveAll();
    m_fallbacks.clear();
    // Adds the visible item and its stored value together, so that an item's index in the box is
    // also its index in m_fallbacks. With printers A, B and C and B being edited, the items are
    // none, A, C and the receipt printer, and item 2 stores C's date.
    auto add = [&](const std::string& value, const std::string& label) {
        auto* item = new CListLabelElementUI();
        item->SetText(CDovatrekString::Utf8ToUnicode(label));
        combo->Add(item);
        m_fallbacks.push_back(value);
    };
    add(std::string(), "不转移");
    for (const ChufangPrinter& printer : GetChufangPrinterList()) {
        // A printer can't be its own fallback.
        if (m_mode == kModeEdit && printer.date == m_date) continue;
        add(printer.date, printer.name + "（" + printer.ip + "）");
    }
    add(kFallbackShouyin, "收银打印机");
    const auto found = std::find(m_fallbacks.begin(), m_fallbacks.end(), stored.to);
    // An empty stored value means no fallback and matches item 0, so only a named printer that has
    // left the list counts as gone. The box then shows item 0, and saving without another choice
    // stores no fallback.
    const bool gone = !stored.to.empty() && found == m_fallbacks.end();
    combo->SelectItem(found == m_fallbacks.end() ? 0 : static_cast<int>(found - m_fallbacks.begin()), false, false);
    ShowError(L"chufang_setting_fallback_gone", gone);
    if (CControlUI* delay = m_pm.FindControl(L"chufang_setting_fallback_delay")) {
        delay->SetText(std::to_wstring(stored.delay_seconds));
    }
    // The selection was made in code, so the delay field is brought in line here rather than left
    // to Notify.
    EnableFallbackDelay();
}

void CChufangSettingWnd::EnableFallbackDelay() {
    auto* combo = m_pm.FindControl<CComboUI>(L"chufang_setting_fallback");
    // The delay only means something once there is somewhere to go.
    const bool chosen = combo && combo->GetCurSel() > 0;
    if (CControlUI* delay = m_pm.FindControl(L"chufang_setting_fallback_delay")) delay->SetEnabled(chosen);
    // A delay that can't be edited is not checked by Save either, so its error would have nothing
    // to refer to.
    if (!chosen) ShowError(L"chufang_setting_fallback_delay_error", false);
}

void CChufangSettingWnd::FetchCategories() {
    // Set before the refill, so that the loading line shows instead of the failure line. It also
    // keeps the retry button from starting a second request.
    m_fetching = true;
    FillCategories();
    // The outer function only makes the request; controls are touched in the function it returns.
    // If the list is still unknown after the answer, the refill shows the failure line, whose
    // retry comes back here.
    windowrequests::Start(m_hWnd, [this] {
        FoodTypesAnswer answer = RequestFoodTypes();
        return [this, answer] {
            KeepFoodTypes(answer);
            m_fetching = false;
            FillCategories();
        };
    });
}

void CChufangSettingWnd::FillCategories() {
    // Ticks are rebuilt from m_storedIds and not from the boxes on screen, so a refill does not
    // carry over unsaved ticks.
    const bool known = FoodTypesKnown();
    const std::vector<FoodType> types = known ? GetFoodTypeList() : std::vector<FoodType>();
    // Chosen ids the server no longer lists stay chosen, under a label that
    // says so, until the cashier unticks them and saves.
    std::vector<std::string> deleted;
    if (known) {
        // With stored ids "3,7,7,9" and only 3 on the server's list, deleted becomes 7, 9: empty
        // parts are skipped and a repeated id gets one row. While the list is unknown nothing can
        // be called deleted, so this waits for it.
        for (const std::string& id : CDovatrekString::Split(m_storedIds, ",")) {
            const bool listed = std::any_of(types.begin(), types.end(), [&id](const FoodType& t) { return t.type_id == id; });
            if (!id.empty() && !listed && std::find(deleted.begin(), deleted.end(), id) == deleted.end()) {
                deleted.push_back(id);
            }
        }
    }
    const std::vector<std::string> chosen = CDovatrekString::Split(m_storedIds, ",");
    int rows = 0;
    auto* area = m_pm.FindControl<CContainerUI>(L"chufang_setting_fenlei_xuanze_area");
    // Builds one row and counts it. The type_id attribute on the check box is what
    // ChosenCategoryIds later reads back, so a row without it could not be saved. False means that
    // the row's skin did not load; both loops then stop, since further rows would need the same
    // skin.
    auto addRow = [&](const std::string& type_id, const std::wstring& label, bool selected) {
        CDialogBuilder builder;
        auto* row = dynamic_cast<CContainerUI*>(
            builder.Create(L"chufang_printer_setting_fenlei_select.xml", nullptr, &m_pm));
        if (!row) {
            LOG_INFO("the kitchen printer dialog can't load chufang_printer_setting_fenlei_select.xml");
            return false;
        }
        if (auto* box = row->FindSubControl<COptionUI>(L"chufang_setting_fenleli_xuanze_checkbox")) {
            // The id is stored on the box because the label shows only the name, and for a deleted
            // category not even that.
            box->AddCustomAttribute(L"type_id", CDovatrekString::Utf8ToUnicode(type_id));
            if (selected) box->Selected(true, false);
        }
        if (CControlUI* name = row->FindSubControl(L"chufang_setting_fenleli_xuanze_name")) name->SetText(label);
        area->Add(row);
        ++rows;
        return true;
    };
    if (area) {
        area->RemoveAll();
        for (const FoodType& type : types) {
            const bool selected = std::find(chosen.begin(), chosen.end(), type.type_id) != chosen.end();
            if (!addRow(type.type_id, CDovatrekString::Utf8ToUnicode(type.name), selected)) break;
        }
        for (const std::string& id : deleted) {
            if (!addRow(id, kDeletedCategory, true)) break;
        }
    }
    CControlUI* loading = m_pm.FindControl(L"chufang_setting_fenlei_loading");
    CControlUI* failed = m_pm.FindControl(L"chufang_setting_fenlei_failed");
    // At most one of the two lines shows, and neither once the list is known.
    if (loading) loading->SetVisible(!known && m_fetching);
    if (failed) failed->SetVisible(!known && !m_fetching);
    // The loading or failure line takes the place of one row.
    if (!known) ++rows;
    if (CControlUI* box = m_pm.FindControl(L"chufang_setting_fenlei_xuanze")) {
        // One row more than the count: three categories give 30 * 3 + 30 = 120, and the loading
        // line alone gives 60.
        box->SetFixedHeight(kCategoryRowHeight * rows + kCategoryRowHeight);
    }
    // The rows are new, so they have to take on the current state of the category option.
    EnableCategories();
}

void CChufangSettingWnd::EnableCategories() {
    // The categories only count while printing by category is on.
    const bool bEnable = IsOptionSelected(L"chufang_setting_fenlei");
    if (auto* area = m_pm.FindControl<CContainerUI>(L"chufang_setting_fenlei_xuanze_area")) {
        // Ticks are left as they are, so turning the option off and on again loses no choice.
        area->ForEach([bEnable](CControlUI* control) { control->SetEnabled(bEnable); });
    }
}

LRESULT CChufangSettingWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    // Returning with bHandled untouched lets all other messages go on to the controls.
    if (uMsg != WM_KEYDOWN) return 0;
    if (wParam == VK_ESCAPE) {
        bHandled = true;
        Close(IDCANCEL);
    } else if (wParam == VK_RETURN) {
        // Enter is swallowed without an action, so it neither saves nor closes; saving takes a
        // click on the button.
        bHandled = true;
    }
    return 0;
}

void CChufangSettingWnd::Notify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName();
    // A field's error goes as soon as the cashier corrects it.
    if (msg.sType == L"textchanged") {
        if (name == L"chufang_setting_name") ShowError(L"chufang_setting_name_error", false);
        if (name == L"chufang_setting_ip") ShowError(L"chufang_setting_ip_error", false);
        if (name == L"chufang_setting_fallback_delay") ShowError(L"chufang_setting_fallback_delay_error", false);
        return;
    }
    if (msg.sType == L"itemselect" && name == L"chufang_setting_fallback") {
        // Any pick from the box settles the missing fallback, so its note is no longer needed.
        ShowError(L"chufang_setting_fallback_gone", false);
        EnableFallbackDelay();
        return;
    }
    if (msg.sType == L"selectchanged") {
        if (name == L"chufang_setting_fenlei") EnableCategories();
        // Both turning the option off and ticking a category can cure the error about missing
        // categories.
        if (name == L"chufang_setting_fenlei" || name == L"chufang_setting_fenleli_xuanze_checkbox") {
            ShowError(L"chufang_setting_fenlei_error", false);
        }
        return;
    }
    if (msg.sType != L"click") return;
    if (name == L"chufang_setting_closebtn" || name == L"chufang_setting_cancel") {
        Close(IDCANCEL);
    } else if (name == L"chufang_setting_save") {
        Save();
    } else if (name == L"chufang_setting_fenlei_retry" && !m_fetching) {
        FetchCategories();
    }
}

// Checks everything first and writes only when all of it holds. Each failure leaves the dialog
// open with what was typed.
void CChufangSettingWnd::Save() {
    CControlUI* nameEdit = m_pm.FindControl(L"chufang_setting_name");
    CControlUI* ipEdit = m_pm.FindControl(L"chufang_setting_ip");
    const std::string name = Trimmed(nameEdit ? nameEdit->GetText() : std::wstring());
    const std::string ip = Trimmed(ipEdit ? ipEdit->GetText() : std::wstring());
    const std::string fendan = IsOptionSelected(L"chufang_setting_fendan") ? "1" : "0";
    const std::string fenlei = IsOptionSelected(L"chufang_setting_fenlei") ? "1" : "0";
    // Without the server's list the cashier saw no boxes: the stored choice stays.
    const std::string ids = FoodTypesKnown() ? ChosenCategoryIds() : m_storedIds;

    auto* fallbackBox = m_pm.FindControl<CComboUI>(L"chufang_setting_fallback");
    const int fallbackItem = fallbackBox ? fallbackBox->GetCurSel() : 0;
    ChufangFallback fallback;
    // Item 0, no selection or an index outside m_fallbacks leaves the default, which is no
    // fallback.
    if (fallbackItem > 0 && fallbackItem < static_cast<int>(m_fallbacks.size())) fallback.to = m_fallbacks[fallbackItem];
    CControlUI* delayEdit = m_pm.FindControl(L"chufang_setting_fallback_delay");
    // With no fallback chosen the delay text is not parsed, so a bad number in the disabled field
    // can't block the save and the default delay is stored.
    const bool delayOk = fallback.to.empty() ||
                         ParseFallbackDelay(Trimmed(delayEdit ? delayEdit->GetText() : std::wstring()),
                                            fallback.delay_seconds);

    const bool nameOk = !name.empty() && CharacterCount(name) <= kNameMaxCharacters;
    const bool ipOk = IsValidChufangAddress(ip);
    // Printing by category with nothing ticked is refused. With the option off the ids are still
    // stored, so the choice is there when it is turned on again.
    const bool categoriesOk = fenlei == "0" || !ids.empty();
    // All labels are set before the return, so the cashier sees every problem at once and the
    // marks of corrected fields go.
    ShowError(L"chufang_setting_name_error", !nameOk);
    ShowError(L"chufang_setting_ip_error", !ipOk);
    ShowError(L"chufang_setting_fenlei_error", !categoriesOk);
    ShowError(L"chufang_setting_fallback_delay_error", !delayOk);
    // Removes the message of an earlier failed attempt.
    SetSaveError(std::string());
    if (!nameOk || !ipOk || !categoriesOk || !delayOk) return;

    auto* guigeBox = m_pm.FindControl<CComboUI>(L"chufang_setting_guige");
    const std::string guige = guigeBox && guigeBox->GetCurSel() == 0 ? "58" : "80";
    // The whole list as it was, for putting back if a write fails.
    const std::vector<ChufangPrinter> before = GetChufangPrinterList();
    // The time alone would repeat within a second; a shared date would let
    // one printer's row edit or delete another printer.
    const std::string date = m_mode == kModeEdit ? m_date : NewChufangPrinterDate();
    // The fallback goes first: a printer saved without it would wait at the
    // first failure instead of moving its tickets.
    const ChufangFallback fallbackBefore = GetChufangFallback(date);
    // The same date keys the fallback and the printer, which ties the two together.
    bool saved = SetChufangFallback(date, fallback, true);
    // The printer is written only once its fallback is stored, and saved then tells whether both
    // writes worked.
    if (saved && m_mode == kModeEdit) {
        saved = UpdateChufangPrinter(date, name, ip, guige, fendan, fenlei, ids, true);
    } else if (saved) {
        saved = AddChufangPrinter(date, name, ip, guige, fendan, fenlei, ids, true);
    }
    if (!saved) {
        // What is not on disk is not kept: the kitchen would print with a
        // printer that is gone at the next start.
        const std::string reason = LastSaveError();
        // Runs after the reason was read, so the message tells of the failed save and not of
        // anything done while restoring.
        SetChufangPrinterList(before);
        SetChufangFallback(date, fallbackBefore, true);
        SetSaveError("保存失败：" + reason);
        return;
    }
    Close(IDOK);
}

void CChufangSettingWnd::ShowError(const wchar_t* label, bool shown) {
    if (CControlUI* control = m_pm.FindControl(label)) control->SetVisible(shown);
}

void CChufangSettingWnd::SetSaveError(const std::string& text) {
    if (CControlUI* label = m_pm.FindControl(L"chufang_setting_save_error")) {
        label->SetText(CDovatrekString::Utf8ToUnicode(text));
        // The tooltip repeats the text, so a reason too long for the label can still be read.
        label->SetToolTip(CDovatrekString::Utf8ToUnicode(text));
    }
}

// Collects the ticked ids from the rows, deleted categories included, which is how those stay
// stored until they are unticked.
std::string CChufangSettingWnd::ChosenCategoryIds() {
    std::string ids;
    auto* area = m_pm.FindControl<CContainerUI>(L"chufang_setting_fenlei_xuanze_area");
    if (!area) return ids;
    area->ForEach([&ids](CControlUI* control) {
        auto* box = dynamic_cast<COptionUI*>(control);
        // The walk also meets controls that are no check boxes, such as the name labels; only
        // ticked boxes pass.
        if (!box || control->GetClass() != L"CheckBox" || !box->IsSelected()) return;
        ids += CDovatrekString::UnicodeToUtf8(control->GetCustomAttribute(L"type_id")) + ",";
    });
    // Each id brings its own comma, so "3,7," loses the last one and becomes "3,7", the form that
    // FillCategories splits.
    if (!ids.empty()) ids.pop_back();
    return ids;
}

bool CChufangSettingWnd::IsOptionSelected(const wchar_t* name) const {
    auto* option = m_pm.FindControl<COptionUI>(name);
    // A control missing from the skin counts as not selected.
    return option && option->IsSelected();
}
