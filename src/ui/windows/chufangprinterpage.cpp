#include "ui/windows/chufangprinterpage.h"

#include <vector>

#include "api/goodstypes.h"
#include "base/params.h"
#include "helper/cdovatrekstring.h"
#include "print/settings/chufangfallback.h"
#include "print/settings/chufangprinter.h"
#include "ui/windows/cchufangsettingwnd.h"
#include "ui/windows/cconfirmdlg.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/settingsave.h"
#include "ui/windows/settingprinterrow.h"
#include "ui/windows/settingtestprint.h"

namespace {

const wchar_t kPrintBox[] = L"setting_is_new_waimai_chufang_printer";
const wchar_t kShowPrice[] = L"setting_chufang_show_price";
const wchar_t kBigText[] = L"setting_chufang_big_text";
const wchar_t kCancelTicket[] = L"setting_cancel_to_chufang";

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
    StandClear(*dialog);
    return dialog->ShowModal();
}

std::string RowDate(CControlUI* row) { return CDovatrekString::UnicodeToUtf8(row->GetCustomAttribute(L"date")); }

}  // namespace

void ChufangPrinterPage::Init() {
    for (const wchar_t* box : {kPrintBox, kShowPrice, kBigText}) ShowSettingCheckBox(m_pm, box);
    // On until the shop switches it off.
    if (auto* box = m_pm.FindControl<COptionUI>(kCancelTicket)) {
        box->Selected(GetParam("setting_cancel_to_chufang") != "0", false);
    }
    ShowPrinterRows();
    FetchCategories();
}

void ChufangPrinterPage::OnShown() {
    if (!FoodTypesKnown()) FetchCategories();
}

bool ChufangPrinterPage::OnClick(const std::wstring& name, CControlUI* sender) {
    if (ClickSettingCheckBox(m_pm, m_frame, name, {kPrintBox, kShowPrice, kBigText, kCancelTicket})) return true;
    if (name == L"setting_new_chufang_printer_btn") {
        AddPrinter();
    } else if (name == L"setting_chufang_printer_item_update_btn") {
        EditPrinter(sender);
    } else if (name == L"setting_chufang_printer_item_delete_btn") {
        DeletePrinter(sender);
    } else if (name == L"setting_chufang_printer_item_test_btn") {
        StartTestPrint(m_pm, sender);
    } else {
        return false;
    }
    return true;
}

void ChufangPrinterPage::ShowPrinterRows() {
    // A row finds its printer by date alone: twins from an older database
    // must part before any row is built.
    MakeChufangPrinterDatesUnique();
    for (const ChufangPrinter& printer : GetChufangPrinterList()) {
        AppendPrinterRow(m_pm, printer, ResolveFenleiIds(printer.fenlei_ids).first);
    }
}

void ChufangPrinterPage::FetchCategories() {
    if (m_fetchingCategories) return;
    m_fetchingCategories = true;
    m_frame.StartRequest([this] {
        FoodTypesAnswer answer = RequestFoodTypes();
        return [this, answer] {
            KeepFoodTypes(answer);
            m_fetchingCategories = false;
            RefreshCategoryNames();
        };
    });
}

void ChufangPrinterPage::RefreshCategoryNames() {
    auto* list = m_pm.FindControl<CContainerUI>(L"setting_chufang_printer_list");
    if (!list) return;
    for (int i = 0; i < list->GetCount(); ++i) {
        CControlUI* row = list->GetItemAt(i);
        const ChufangPrinter printer = GetChufangPrinter(RowDate(row));
        FillChufangPrinterRow(row, printer, ResolveFenleiIds(printer.fenlei_ids).first);
    }
}

void ChufangPrinterPage::AddPrinter() {
    const UINT result = ShowChufangDialog(Window(), CChufangSettingWnd::kModeNew, std::string());
    RefreshCategoryNames();
    if (result != IDOK) return;
    const ChufangPrinter printer = GetLastChufangPrinter();
    AppendPrinterRow(m_pm, printer, ResolveFenleiIds(printer.fenlei_ids).first);
}

void ChufangPrinterPage::EditPrinter(CControlUI* button) {
    CControlUI* row = RowOfButton(button);
    if (!row) return;
    ShowChufangDialog(Window(), CChufangSettingWnd::kModeEdit, RowDate(row));
    RefreshCategoryNames();
}

void ChufangPrinterPage::DeletePrinter(CControlUI* button) {
    CControlUI* row = RowOfButton(button);
    auto* list = m_pm.FindControl<CContainerUI>(L"setting_chufang_printer_list");
    if (!row || !list || list->GetItemIndex(row) < 0) return;
    const std::string date = RowDate(row);
    const std::wstring printer = CDovatrekString::Utf8ToUnicode(GetChufangPrinter(date).name);
    if (!AskConfirm(Window(), L"删除打印机", L"确定删除厨房打印机“" + printer + L"”？")) return;
    // The question's own loop may have rebuilt the rows meanwhile.
    if (list->GetItemIndex(row) < 0) return;
    const std::vector<ChufangPrinter> before = GetChufangPrinterList();
    if (!DeleteChufangPrinter(date)) {
        SetChufangPrinterList(before);
        m_frame.ShowNotice(CDovatrekString::Utf8ToUnicode("保存失败：" + LastSaveError()));
        return;
    }
    // A printer that named this one keeps its setting and counts it as none
    // until its own dialog says otherwise.
    ClearChufangFallback(date, true);
    list->Remove(row);
}
