// The status strip and print history in the cashier's words.
#include <gtest/gtest.h>

#include <string>

#include "control/printhistoryui.h"

namespace {

// Fixes the target and the display name, so the cases differ only in the fields that shape the
// text. A push_to_paper_ms of -1 means there is no last print, and the 上次出纸 part is then left out
// of the strip.
PrintTargetStatus Printer(const char* status, const char* reason, long long push_to_paper_ms, std::size_t waiting) {
    PrintTargetStatus printer;
    printer.target = "shouyin";
    printer.name = "小票打印机";
    printer.status = status;
    printer.reason = reason;
    printer.last_push_to_paper_ms = push_to_paper_ms;
    printer.waiting = waiting;
    return printer;
}

TEST(PrinterStripText, SaysTheStateAndTheLastPrintInPlainWords) {
    // The time is shown in seconds with one decimal: 412 ms reads 0.4, 35110 ms reads 35.1 and 950
    // ms rounds up to 1.0. The alert does not follow from the text alone: an unknown status reads
    // 未知 both when untried and after a failed write, but only the one with a reason raises it.
    const struct {
        const char* name;
        PrintTargetStatus printer;
        const wchar_t* text;
        bool alert;
    } cases[] = {
        {"untried", Printer("unknown", "", -1, 0), L"小票打印机：未知 · 待打 0", false},
        // A USB port that reports no status but took the last job.
        {"printed, no status", Printer("unknown", "", 412, 0), L"小票打印机：就绪 · 上次出纸 0.4 秒 · 待打 0", false},
        {"online", Printer("online", "", 35110, 2), L"小票打印机：就绪 · 上次出纸 35.1 秒 · 待打 2", false},
        {"paper out", Printer("paper out", "paper out", 950, 1), L"小票打印机：缺纸 · 上次出纸 1.0 秒 · 待打 1", true},
        {"refused", Printer("unreachable", "connect: Connection refused", -1, 3), L"小票打印机：连不上 · 待打 3", true},
        // A print queue someone stopped holds the receipts.
        {"queue paused", Printer("paused", "paused", -1, 2), L"小票打印机：队列已暂停 · 待打 2", true},
        {"write failed", Printer("unknown", "write failed", 300, 1), L"小票打印机：未知 · 上次出纸 0.3 秒 · 待打 1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrinterStripText(c.printer), c.text);
        EXPECT_EQ(PrinterAlert(c.printer), c.alert);
    }
}

TEST(PrintNoteText, TranslatesTheJournalsNotes) {
    // An empty note must stay empty, since it means there is nothing to explain.
    const struct {
        const char* note;
        const wchar_t* text;
    } cases[] = {
        {"", L""},
        {"offline", L"打印机离线"},
        {"abandoned", L"已手动放弃"},
        {"paper out", L"打印机缺纸"},
        {"order details not fetched", L"未能获取订单详情"},
        {"connect: Connection refused", L"连不上打印机"},
        {"paused", L"打印队列已暂停"},
        {"job not completed", L"打印队列未完成打印"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(PrintNoteText(c.note), c.text);
    }
}

}  // namespace
