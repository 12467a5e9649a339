// The settings page of the main window: filled once when the window starts,
// then every click and choice is written to the settings store at once.
#include <string>

#include "helper/cdovatrekstring.h"
#include "loginit.h"
#include "params.h"
#include "tool/chufangprinter.h"
#include "wnd/autostart.h"
#include "wnd/cconfirmdlg.h"
#include "wnd/cchufangsettingwnd.h"
#include "wnd/cmainwnd.h"
#include "wnd/settingprinterrow.h"
#include "wnd/settingtestprint.h"

namespace {

// The check boxes that each stand for the setting of the same name.
const wchar_t* const kCheckBoxes[] = {
    L"setting_is_new_waimai_voice",           L"setting_is_new_waimai_autoconfirm",
    L"setting_is_new_waimai_dialog",          L"setting_is_new_waimai_printer",
    L"setting_is_new_waimai_chufang_printer", L"setting_is_auto_start",
    L"setting_is_auto_login",                 L"setting_is_close_min",
};

void SelectCheckBox(CPaintManagerUI& pm, const wchar_t* name) {
    if (auto* box = pm.FindControl<COptionUI>(name)) {
        box->Selected(GetParam(CDovatrekString::UnicodeToUtf8(name)) == "1", false);
    }
}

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
    if (!dialog->Create(owner, L"", UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE, CW_USEDEFAULT, CW_USEDEFAULT,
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

    for (int i = 4; i < 8; ++i) SelectCheckBox(m_pm, kCheckBoxes[i]);

    // The printer rows name their categories: they wait for the category
    // fetch, and so does a new printer, whose dialog lists them.
    CControlUI* add = m_pm.FindControl(L"setting_new_chufang_printer_btn");
    if (add) add->SetEnabled(false);
    StartRequest([this] {
        const bool fetched = FetchFoodTypes();
        return [this, fetched] {
            if (CControlUI* add = m_pm.FindControl(L"setting_new_chufang_printer_btn")) add->SetEnabled(true);
            if (fetched) ShowChufangPrinterRows();
        };
    });
}

void CMainWnd::ShowChufangPrinterRows() {
    // A row finds its printer by date alone: twins from an older database
    // must part before any row is built.
    MakeChufangPrinterDatesUnique();
    for (const ChufangPrinter& printer : GetChufangPrinterList()) {
        const auto [names, ids] = ResolveFenleiIds(printer.fenlei_ids);
        if (ids != printer.fenlei_ids) {
            UpdateChufangPrinter(printer.date, printer.name, printer.ip, printer.guige, printer.fendan,
                                 printer.fenlei, ids, true);
        }
        AppendPrinterRow(m_pm, printer, names);
    }
}

void CMainWnd::OnSettingClick(TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName();

    for (const wchar_t* box : kCheckBoxes) {
        if (name != box) continue;
        // The click comes before the box changes: its state is still the old one.
        auto* option = m_pm.FindControl<COptionUI>(box);
        if (!option) return;
        const bool switchOn = !option->IsSelected();
        SetParam(CDovatrekString::UnicodeToUtf8(name), switchOn ? "1" : "0", true);
        if (name == L"setting_is_auto_start") {
            if (switchOn) {
                AddAutoStart();
            } else {
                RemoveAutoStart();
            }
        }
        return;
    }

    if (name == L"setting_new_chufang_printer_btn") {
        if (ShowChufangDialog(m_hWnd, CChufangSettingWnd::kModeNew, std::string()) != IDOK) return;
        const ChufangPrinter printer = GetLastChufangPrinter();
        AppendPrinterRow(m_pm, printer, ResolveFenleiIds(printer.fenlei_ids).first);
    } else if (name == L"setting_chufang_printer_item_update_btn") {
        CControlUI* row = RowOfButton(msg.pSender);
        if (!row) return;
        const std::string date = CDovatrekString::UnicodeToUtf8(row->GetCustomAttribute(L"date"));
        if (ShowChufangDialog(m_hWnd, CChufangSettingWnd::kModeEdit, date) != IDOK) return;
        const ChufangPrinter printer = GetChufangPrinter(date);
        FillChufangPrinterRow(row, printer, ResolveFenleiIds(printer.fenlei_ids).first);
    } else if (name == L"setting_chufang_printer_item_delete_btn") {
        CControlUI* row = RowOfButton(msg.pSender);
        auto* list = m_pm.FindControl<CContainerUI>(L"setting_chufang_printer_list");
        if (!row || !list || list->GetItemIndex(row) < 0) return;
        const std::string date = CDovatrekString::UnicodeToUtf8(row->GetCustomAttribute(L"date"));
        const std::wstring printer = CDovatrekString::Utf8ToUnicode(GetChufangPrinter(date).name);
        if (!AskConfirm(m_hWnd, L"删除打印机", L"确定删除厨房打印机“" + printer + L"”？")) return;
        // The question's own loop may have rebuilt the rows meanwhile.
        if (list->GetItemIndex(row) < 0) return;
        DeleteChufangPrinter(date);
        list->Remove(row);
    } else if (name == L"setting_printer_test_btn" || name == L"setting_chufang_printer_item_test_btn") {
        StartTestPrint(m_pm, m_hWnd, msg.pSender);
    }
}

void CMainWnd::OnItemSelect(TNotifyUI& msg) {
    auto* combo = dynamic_cast<CComboUI*>(msg.pSender);
    if (!combo) return;
    const std::wstring name = combo->GetName();
    const int item = combo->GetCurSel();
    if (name == L"setting_printer_guige") {
        SetParam("setting_printer_guige", item == 0 ? "58" : "80", true);
    } else if (name == L"setting_printer_lianshu") {
        if (item >= 0 && item <= 3) SetParam("setting_printer_lianshu", std::to_string(item + 1), true);
    }
}
