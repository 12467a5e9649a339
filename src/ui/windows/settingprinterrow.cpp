/*
 * Builds and fills the settings page's kitchen printer rows, and finds them again later. A row is
 * created empty, then filled from a record, which also stamps it with the date that lookups
 * compare against.
 */
#include "ui/windows/settingprinterrow.h"

#include "helper/cdovatrekstring.h"
#include "base/loginit.h"

namespace {

// A null row, a row that is no container or a name the skin lacks is passed over silently.
void SetLabel(CControlUI* row, const wchar_t* name, const std::wstring& text) {
    if (auto* container = dynamic_cast<CContainerUI*>(row)) {
        if (CControlUI* label = container->FindSubControl(name)) label->SetText(text);
    }
}

}  // namespace

CContainerUI* CreateChufangPrinterRow(CPaintManagerUI& pm) {
    CDialogBuilder builder;
    auto* row = dynamic_cast<CContainerUI*>(builder.Create(L"setting_chufang_printer_item.xml", nullptr, &pm));
    if (!row) LOG_INFO("the settings page can't load setting_chufang_printer_item.xml");
    return row;
}

void FillChufangPrinterRow(CControlUI* row, const ChufangPrinter& printer, const std::string& names) {
    if (!row) return;
    SetLabel(row, L"setting_chufang_printer_item_name", CDovatrekString::Utf8ToUnicode(printer.name));
    SetLabel(row, L"setting_chufang_printer_item_ip", CDovatrekString::Utf8ToUnicode(printer.ip));
    // Only "58" shows as 58mm; every other value, an empty one included, shows as 80mm.
    SetLabel(row, L"setting_chufang_printer_guige", printer.guige == "58" ? L"58mm" : L"80mm");
    SetLabel(row, L"setting_chufang_printer_fendan", printer.fendan == "1" ? L"是" : L"否");
    SetLabel(row, L"setting_chufang_printer_item_fenlei", printer.fenlei == "1" ? L"是" : L"否");
    SetLabel(row, L"setting_chufang_printer_item_fenlei_ids", CDovatrekString::Utf8ToUnicode(names));
    // StartTestPrint reads this attribute back to fetch the record, so a row must be filled before
    // its buttons can work.
    row->AddCustomAttribute(L"date", CDovatrekString::Utf8ToUnicode(printer.date));
}

// The three steps must match how deep the skin nests its buttons; a shorter parent chain ends in
// null.
CControlUI* RowOfButton(CControlUI* button) {
    CControlUI* row = button;
    for (int i = 0; i < 3 && row; ++i) row = row->GetParent();
    return row;
}

CControlUI* FindRowByDate(CContainerUI* list, const std::wstring& date) {
    if (!list) return nullptr;
    for (int i = 0; i < list->GetCount(); ++i) {
        CControlUI* row = list->GetItemAt(i);
        // Asking for the attribute first keeps a row without one from matching an empty date.
        if (row->HasCustomAttribute(L"date") && row->GetCustomAttribute(L"date") == date) return row;
    }
    return nullptr;
}
