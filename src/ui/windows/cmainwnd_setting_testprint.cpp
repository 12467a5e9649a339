// Test pages from the settings page: printed on a worker, their outcome shown
// beside the button that asked for them.
#include <map>
#include <string>

#include "helper/cdovatrekstring.h"
#include "base/params.h"
#include "print/layout/testpage.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/settingprinterrow.h"
#include "ui/windows/settingtestprint.h"
#include "ui/windows/testprintjobs.h"

namespace {

constexpr DWORD kWaitingColor = 0xFF909399;
constexpr DWORD kSentColor = 0xFF2BA471;
constexpr DWORD kFailedColor = 0xFFE5484D;

// Where a running job's outcome goes: the receipt printer's result label
// (empty date) or the row of the kitchen printer with this date.
std::map<unsigned, std::wstring> g_targets;

// The colour also decides the button's state: the waiting colour disables it and any other colour
// enables it again. A new colour for a job still running would therefore leave the button
// clickable.
void ShowOutcome(CControlUI* label, CControlUI* button, const std::wstring& text, DWORD color) {
    if (auto* shown = dynamic_cast<CLabelUI*>(label)) {
        shown->SetText(text);
        shown->SetTextColor(color);
    }
    if (button) button->SetEnabled(color == kWaitingColor ? false : true);
}

}  // namespace

// Any button other than the receipt printer's is taken to sit in a kitchen printer row; without
// such a row nothing starts.
void StartTestPrint(CPaintManagerUI& pm, HWND hWnd, CControlUI* button) {
    CControlUI* label = nullptr;
    std::wstring target;
    unsigned ticket = 0;
    if (button->GetName() == L"setting_printer_test_btn") {
        label = pm.FindControl(L"setting_printer_test_result");
        // Read here and captured by value, so the job prints with the setting as it was at the
        // click.
        const std::string guige = GetParam("setting_printer_guige");
        ticket = testprint::Start(hWnd, [guige] { return PrintShouyinTestPage(guige); });
    } else {
        auto* row = dynamic_cast<CContainerUI*>(RowOfButton(button));
        if (!row) return;
        target = row->GetCustomAttribute(L"date");
        label = row->FindSubControl(L"setting_chufang_printer_item_test_result");
        // The job holds its own copy of the printer, so it does not depend on the row that was
        // clicked.
        const ChufangPrinter printer = GetChufangPrinter(CDovatrekString::UnicodeToUtf8(target));
        ticket = testprint::Start(hWnd, [printer] { return PrintChufangTestPage(printer); });
    }
    // The date is stored instead of the label or button pointer, because the row may be gone when
    // the job ends; OnTestPrintDone looks the controls up again.
    g_targets[ticket] = target;
    ShowOutcome(label, button, L"正在打印…", kWaitingColor);
}

void CMainWnd::OnTestPrintDone(unsigned ticket) {
    // Taken before the ticket is looked up, so the outcome is collected even when no target is
    // known for it.
    const std::wstring outcome = CDovatrekString::Utf8ToUnicode(testprint::TakeOutcome(ticket));
    auto found = g_targets.find(ticket);
    if (found == g_targets.end()) return;
    const std::wstring target = found->second;
    // Erased before the row is searched, so a row that has gone leaves no stale entry behind.
    g_targets.erase(found);

    CControlUI* label = nullptr;
    CControlUI* button = nullptr;
    if (target.empty()) {
        label = m_pm.FindControl(L"setting_printer_test_result");
        button = m_pm.FindControl(L"setting_printer_test_btn");
    } else {
        // The row may have gone while the page printed.
        auto* row = dynamic_cast<CContainerUI*>(
            FindRowByDate(m_pm.FindControl<CContainerUI>(L"setting_chufang_printer_list"), target));
        if (!row) return;
        label = row->FindSubControl(L"setting_chufang_printer_item_test_result");
        button = row->FindSubControl(L"setting_chufang_printer_item_test_btn");
    }
    // Success is recognised by its text: anything other than kTestPageSent is shown in the failure
    // colour. Either way the button is enabled again.
    const bool sent = outcome == CDovatrekString::Utf8ToUnicode(kTestPageSent);
    ShowOutcome(label, button, outcome, sent ? kSentColor : kFailedColor);
}
