#pragma once
#include <string>

#include "platform/ui/uilib.h"
#include "print/settings/chufangprinter.h"

// One kitchen printer's row on the settings page, built from
// "setting_chufang_printer_item.xml". The row carries the printer's date as
// its attribute "date", the only link from the row to the record.

// A new empty row, null when its skin cannot be built.
CContainerUI* CreateChufangPrinterRow(CPaintManagerUI& pm);
// Shows `printer` in the row, with `names` as the category names.
void FillChufangPrinterRow(CControlUI* row, const ChufangPrinter& printer, const std::string& names);
// The row that holds a clicked row button (the button's third ancestor).
CControlUI* RowOfButton(CControlUI* button);
// The row in `list` carrying `date`, null when there is none.
CControlUI* FindRowByDate(CContainerUI* list, const std::wstring& date);
