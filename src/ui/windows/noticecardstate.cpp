#include "ui/windows/noticecardstate.h"

#include "helper/cdovatrekstring.h"

namespace {

std::wstring AcceptanceText(const std::string& status, bool confirming) {
    if (status == "已确认") return L"已接单";
    if (status == "未处理" || status.empty()) {
        if (confirming) return L"正在自动接单";
        return status.empty() ? L"" : L"待接单";
    }
    // Cancelled, refunded, finished: the vendor's own word.
    return CDovatrekString::Utf8ToUnicode(status);
}

// Every printer's job must be on paper before the order counts as printed.
std::wstring PrintText(const std::string& order_id, const std::vector<JournalEntry>& jobs) {
    bool any = false, waiting = false, printing = false, failed = false;
    for (const JournalEntry& job : jobs) {
        // A ticket moved to its fallback is that printer's entry now.
        if (job.order_id != order_id || (job.state == JournalState::kFailed && MovedAway(job.note))) continue;
        any = true;
        switch (job.state) {
            case JournalState::kWaiting: waiting = true; break;
            case JournalState::kPrinting: printing = true; break;
            case JournalState::kFailed: failed = true; break;
            case JournalState::kPrinted: break;
        }
    }
    if (!any) return L"";
    if (failed) return L"未打印";
    if (printing) return L"打印中";
    if (waiting) return L"待打印";
    return L"已打印";
}

}  // namespace

std::wstring NoticeCardStateText(const CWaimaiOrder& order, const std::vector<JournalEntry>& jobs, bool confirming) {
    const std::wstring acceptance = AcceptanceText(order.order_status, confirming);
    const std::wstring print = PrintText(order.id, jobs);
    if (acceptance.empty()) return print;
    if (print.empty()) return acceptance;
    return acceptance + L" · " + print;
}
