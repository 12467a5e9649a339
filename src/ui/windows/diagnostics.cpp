/*
 * Turns a DiagnosticsInput into one block of text, a heading or item per line, converting its
 * UTF-8 fields to wide strings on the way.
 */
#include "ui/windows/diagnostics.h"

#include "ui/controls/printhistoryui.h"
#include "helper/cdovatrekstring.h"

std::wstring DiagnosticsText(const DiagnosticsInput& input) {
    std::wstring text = input.version + L"\n";
    text += L"系统：" + CDovatrekString::Utf8ToUnicode(input.system) + L"\n";
    text += input.push_connected ? L"消息推送：已连接\n" : L"消息推送：重连中\n";
    text += L"打印机：\n";
    // An empty list still gets a line, so a reader can tell "none" from a list cut off in copying.
    if (input.printers.empty()) text += L"  （无）\n";
    for (const PrintTargetStatus& printer : input.printers) {
        text += L"  " + PrinterStripText(printer);
        if (!printer.reason.empty()) text += L"（" + CDovatrekString::Utf8ToUnicode(printer.reason) + L"）";
        text += L"\n";
    }
    text += L"最近错误：\n";
    if (input.recent_errors.empty()) text += L"  （无）\n";
    for (const std::wstring& error : input.recent_errors) text += L"  " + error + L"\n";
    return text;
}
