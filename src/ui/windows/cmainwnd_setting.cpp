// The settings page of the main window: filled once when the window starts,
// then every click and choice is written to the settings store at once.
#include <string>
#include <vector>

#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "base/params.h"
#include "api/goodstypes.h"
#include "print/settings/chufangprinter.h"
#include "base/autostart.h"
#include "ui/windows/cconfirmdlg.h"
#include "ui/windows/cchufangsettingwnd.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/daysummarypage.h"
#include "ui/windows/settingprinterrow.h"
#include "ui/windows/settingtestprint.h"

namespace {

// The check boxes that each stand for the setting of the same name.
const wchar_t* const kCheckBoxes[] = {
    L"setting_is_new_waimai_voice",           L"setting_is_new_waimai_autoconfirm",
    L"setting_is_new_waimai_dialog",          L"setting_is_new_waimai_printer",
    L"setting_is_new_waimai_chufang_printer", L"setting_is_auto_start",
    L"setting_is_auto_login",                 L"setting_is_close_min",
    L"setting_chufang_show_price",            L"setting_notice_stay_collapsed",
    L"setting_chufang_big_text",              L"setting_cancel_to_chufang",
};
constexpr int kCheckBoxCount = static_cast<int>(sizeof(kCheckBoxes) / sizeof(kCheckBoxes[0]));

// Index of the kitchen printer page in "setting_switch".
constexpr int kChufangPage = 2;

void SelectCheckBox(CPaintManagerUI& pm, const wchar_t* name) {
    if (auto* box = pm.FindControl<COptionUI>(name)) {
        box->Selected(GetParam(CDovatrekString::UnicodeToUtf8(name)) == "1", false);
    }
}

// The box toggles itself once the click handler returns: turning it first
// makes that toggle land back on the state it had.
void KeepCheckBox(COptionUI* box, bool switchOn) { box->Selected(switchOn, false); }

// Builds the row of `printer` at the end of the page's printer list.
void AppendPrinterRow(CPaintManagerUI& pm, const ChufangPrinter& printer, const std::string& names) {
    auto* list = pm.FindControl<CContainerUI>(L"setting_chufang_printer_list");
    if (!list) return;
    CContainerUI* row = CreateChufangPrinterRow(pm);
    if (!row) return;
    FillChufangPrinterRow(row, printer, names);
    list->Add(row);
}

// Shows the kitchen printer dialog over `owner`; its result (1 saved, 2 closed).
UINT ShowChufangDialog(HWND owner, int mode, const std::string& date) {
    auto* dialog = new CChufangSettingWnd(mode);
    dialog->SetDate(date);
    // Its own title, so that the desktop's window list tells it from the workspace.
    const wchar_t* title = mode == CChufangSettingWnd::kModeEdit ? L"修改厨房打印机" : L"新建厨房打印机";
    if (!dialog->Create(owner, title, UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT)) {
        delete dialog;
        return IDCANCEL;
    }
    dialog->SetIcon(101);
    dialog->CenterWindow();
    return dialog->ShowModal();
}

}  // namespace

void CMainWnd::InitSettingStatus() {
    ShowSupportPages();
    for (int i = 0; i < 4; ++i) SelectCheckBox(m_pm, kCheckBoxes[i]);

    if (auto* guige = m_pm.FindControl<CComboUI>(L"setting_printer_guige")) {
        guige->SetInternVisible(true);
        guige->SelectItem(GetParam("setting_printer_guige") == "58" ? 0 : 1, false, false);
    }
    if (auto* lianshu = m_pm.FindControl<CComboUI>(L"setting_printer_lianshu")) {
        const std::string copies = GetParam("setting_printer_lianshu");
        // Any other stored value leaves the box as the skin made it.
        if (copies == "1" || copies == "2" || copies == "3" || copies == "4") {
            lianshu->SetInternVisible(true);
            lianshu->SelectItem(copies[0] - '1', false, false);
            lianshu->SetText(CDovatrekString::Utf8ToUnicode(copies + "联"));
        }
    }

    InitShouyinPrinterSetting();
    InitSupportPhoneSetting();
    InitAlertSetting();

    for (int i = 4; i < kCheckBoxCount; ++i) SelectCheckBox(m_pm, kCheckBoxes[i]);
    // On until the shop switches it off.
    if (auto* box = m_pm.FindControl<COptionUI>(L"setting_cancel_to_chufang")) {
        box->Selected(GetParam("setting_cancel_to_chufang") != "0", false);
    }
    // The box says whether the session would start the program, whatever
    // the stored setting says.
    if (auto* box = m_pm.FindControl<COptionUI>(L"setting_is_auto_start")) box->Selected(AutoStartExists(), false);

    // The rows show at once; the category names follow the fetch.
    ShowChufangPrinterRows();
    FetchChufangCategories();
}

void CMainWnd::ShowChufangPrinterRows() {
    // A row finds its printer by date alone: twins from an older database
    // must part before any row is built.
    MakeChufangPrinterDatesUnique();
    for (const ChufangPrinter& printer : GetChufangPrinterList()) {
        AppendPrinterRow(m_pm, printer, ResolveFenleiIds(printer.fenlei_ids).first);
    }
}

void CMainWnd::FetchChufangCategories() {
    if (m_fetchingCategories) return;
    m_fetchingCategories = true;
    StartRequest([this] {
        FetchFoodTypes();
        return [this] {
            m_fetchingCategories = false;
            RefreshChufangCategoryNames();
        };
    });
}

void CMainWnd::RefreshChufangCategoryNames() {
    auto* list = m_pm.FindControl<CContainerUI>(L"setting_chufang_printer_list");
    if (!list) return;
    for (int i = 0; i < list->GetCount(); ++i) {
        CControlUI* row = list->GetItemAt(i);
        const ChufangPrinter printer = GetChufangPrinter(CDovatrekString::UnicodeToUtf8(row->GetCustomAttribute(L"date")));
        FillChufangPrinterRow(row, printer, ResolveFenleiIds(printer.fenlei_ids).first);
    }
}

void CMainWnd::OnSettingPageShown(int page) {
    // A fetch that failed is tried again whenever the cashier comes to the printers.
    if (page == kChufangPage && !FoodTypesKnown()) FetchChufangCategories();
}

void CMainWnd::OnSettingClick(TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName();
    if (name == L"setting_copy_diagnostics") {
        CopyDiagnostics();
        return;
    }
    if (OnShouyinPrinterClick(name)) return;
    if (name == L"setting_alert_try") {
        TryAlertSound();
        return;
    }
    if (OnSupportPhoneClick(name)) return;

    for (const wchar_t* box : kCheckBoxes) {
        if (name != box) continue;
        // The click comes before the box changes: its state is still the old one.
        auto* option = m_pm.FindControl<COptionUI>(box);
        if (!option) return;
        const bool switchOn = !option->IsSelected();
        const std::string key = CDovatrekString::UnicodeToUtf8(name);
        if (name == L"setting_is_auto_start") {
            std::string error;
            const bool done = switchOn ? AddAutoStart(error) : RemoveAutoStart();
            if (!done) {
                KeepCheckBox(option, switchOn);
                ShowNotice(CDovatrekString::Utf8ToUnicode(
                    switchOn ? "系统参数错误, 不能随系统启动：" + error : std::string("不能取消开机自动启动")));
                return;
            }
        }
        const std::string before = GetParam(key);
        if (!SetParam(key, switchOn ? "1" : "0", true)) {
            const std::string reason = LastSaveError();
            SetParam(key, before, false);
            // The entry was changed: the box shows what the session will do.
            if (name != L"setting_is_auto_start") KeepCheckBox(option, switchOn);
            ShowNotice(CDovatrekString::Utf8ToUnicode("保存失败：" + reason));
        }
        return;
    }

    if (name == L"setting_new_chufang_printer_btn") {
        const UINT result = ShowChufangDialog(m_hWnd, CChufangSettingWnd::kModeNew, std::string());
        RefreshChufangCategoryNames();
        if (result != IDOK) return;
        const ChufangPrinter printer = GetLastChufangPrinter();
        AppendPrinterRow(m_pm, printer, ResolveFenleiIds(printer.fenlei_ids).first);
    } else if (name == L"setting_chufang_printer_item_update_btn") {
        CControlUI* row = RowOfButton(msg.pSender);
        if (!row) return;
        const std::string date = CDovatrekString::UnicodeToUtf8(row->GetCustomAttribute(L"date"));
        ShowChufangDialog(m_hWnd, CChufangSettingWnd::kModeEdit, date);
        RefreshChufangCategoryNames();
    } else if (name == L"setting_chufang_printer_item_delete_btn") {
        CControlUI* row = RowOfButton(msg.pSender);
        auto* list = m_pm.FindControl<CContainerUI>(L"setting_chufang_printer_list");
        if (!row || !list || list->GetItemIndex(row) < 0) return;
        const std::string date = CDovatrekString::UnicodeToUtf8(row->GetCustomAttribute(L"date"));
        const std::wstring printer = CDovatrekString::Utf8ToUnicode(GetChufangPrinter(date).name);
        if (!AskConfirm(m_hWnd, L"删除打印机", L"确定删除厨房打印机“" + printer + L"”？")) return;
        // The question's own loop may have rebuilt the rows meanwhile.
        if (list->GetItemIndex(row) < 0) return;
        const std::vector<ChufangPrinter> before = GetChufangPrinterList();
        if (!DeleteChufangPrinter(date)) {
            SetChufangPrinterList(before);
            ShowNotice(CDovatrekString::Utf8ToUnicode("保存失败：" + LastSaveError()));
            return;
        }
        list->Remove(row);
    } else if (name == L"setting_printer_test_btn" || name == L"setting_chufang_printer_item_test_btn") {
        StartTestPrint(m_pm, msg.pSender);
    }
}

void CMainWnd::OnItemSelect(TNotifyUI& msg) {
    auto* combo = dynamic_cast<CComboUI*>(msg.pSender);
    if (!combo || OnShouyinPrinterSelect(combo) || OnAlertSettingSelect(combo) || m_daySummary->OnItemSelect(combo)) {
        return;
    }
    const std::wstring name = combo->GetName();
    const int item = combo->GetCurSel();
    std::string key;
    std::string value;
    if (name == L"setting_printer_guige") {
        key = "setting_printer_guige";
        value = item == 0 ? "58" : "80";
    } else if (name == L"setting_printer_lianshu") {
        if (item < 0 || item > 3) return;
        key = "setting_printer_lianshu";
        value = std::to_string(item + 1);
    } else {
        return;
    }
    const std::string before = GetParam(key);
    if (SetParam(key, value, true)) return;
    const std::string reason = LastSaveError();
    SetParam(key, before, false);
    // The box goes back to what is stored, as the page showed it.
    if (key == "setting_printer_guige") {
        combo->SelectItem(before == "58" ? 0 : 1, false, false);
    } else if (before.size() == 1 && before[0] >= '1' && before[0] <= '4') {
        combo->SelectItem(before[0] - '1', false, false);
        combo->SetText(CDovatrekString::Utf8ToUnicode(before + "联"));
    }
    ShowNotice(CDovatrekString::Utf8ToUnicode("保存失败：" + reason));
}
