// Test pages from the settings page: printed on a worker, their outcome shown
// beside the button that asked for them.
#include <string>

#include "helper/cdovatrekstring.h"
#include "base/params.h"
#include "print/layout/testpage.h"
#include "ui/windows/settingprinterrow.h"
#include "ui/windows/settingtestprint.h"
#include "ui/async/windowrequests.h"

namespace {

constexpr DWORD kWaitingColor = 0xFF909399;
constexpr DWORD kSentColor = 0xFF2BA471;
constexpr DWORD kFailedColor = 0xFFE5484D;

void ShowOutcome(CControlUI* label, CControlUI* button, const std::wstring& text, DWORD color) {
    if (auto* shown = dynamic_cast<CLabelUI*>(label)) {
        shown->SetText(text);
        shown->SetTextColor(color);
    }
    if (button) button->SetEnabled(color == kWaitingColor ? false : true);
}

// `target`: the receipt printer (empty) or the date of a kitchen printer's row.
void ShowFinished(CPaintManagerUI& pm, const std::wstring& target, const std::string& outcome) {
    CControlUI* label = nullptr;
    CControlUI* button = nullptr;
    if (target.empty()) {
        label = pm.FindControl(L"setting_printer_test_result");
        button = pm.FindControl(L"setting_printer_test_btn");
    } else {
        // The row may have gone while the page printed.
        auto* row = dynamic_cast<CContainerUI*>(
            FindRowByDate(pm.FindControl<CContainerUI>(L"setting_chufang_printer_list"), target));
        if (!row) return;
        label = row->FindSubControl(L"setting_chufang_printer_item_test_result");
        button = row->FindSubControl(L"setting_chufang_printer_item_test_btn");
    }
    const bool sent = outcome == kTestPageSent;
    ShowOutcome(label, button, CDovatrekString::Utf8ToUnicode(outcome), sent ? kSentColor : kFailedColor);
}

}  // namespace

void StartTestPrint(CPaintManagerUI& pm, CControlUI* button) {
    CControlUI* label = nullptr;
    std::wstring target;
    std::function<std::string()> job;
    if (button->GetName() == L"setting_printer_test_btn") {
        label = pm.FindControl(L"setting_printer_test_result");
        const ShouyinPrinterSetting where = GetShouyinPrinterSetting();
        const std::string guige = GetParam("setting_printer_guige");
        job = [where, guige] { return PrintShouyinTestPage(where, guige); };
    } else {
        auto* row = dynamic_cast<CContainerUI*>(RowOfButton(button));
        if (!row) return;
        target = row->GetCustomAttribute(L"date");
        label = row->FindSubControl(L"setting_chufang_printer_item_test_result");
        const ChufangPrinter printer = GetChufangPrinter(CDovatrekString::UnicodeToUtf8(target));
        job = [printer] { return PrintChufangTestPage(printer); };
    }
    ShowOutcome(label, button, L"正在打印…", kWaitingColor);
    // The manager lives as long as its window, and the answer never outlives that.
    windowrequests::Start(pm.GetPaintWindow(), [&pm, target, job] {
        const std::string outcome = job();
        return [&pm, target, outcome] { ShowFinished(pm, target, outcome); };
    });
}
