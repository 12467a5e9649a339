// The status strip and print history in the cashier's words.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "ui/controls/printhistoryui.h"

namespace {

// A wall-clock time of today at 12:03:05, local time.
std::int64_t AtNoon() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = 12;
    local.tm_min = 3;
    local.tm_sec = 5;
    return static_cast<std::int64_t>(std::mktime(&local)) * 1000;
}

// `printed_ms` < 0: nothing printed since start.
PrintTargetStatus Printer(const char* status, const char* reason, long long printed_ms, std::size_t waiting) {
    PrintTargetStatus printer;
    printer.target = "shouyin";
    printer.name = "小票打印机";
    printer.status = status;
    printer.reason = reason;
    printer.last_push_to_paper_ms = printed_ms;
    printer.last_printed_wall_ms = printed_ms >= 0 ? AtNoon() : 0;
    printer.waiting = waiting;
    return printer;
}

TEST(PrinterStripText, SaysTheStateAndTheLastPrintInPlainWords) {
    const struct {
        const char* name;
        PrintTargetStatus printer;
        const wchar_t* text;
        bool alert;
    } cases[] = {
        {"untried", Printer("unknown", "", -1, 0), L"小票打印机：未知 · 待打 0", false},
        // A USB port that reports no status but took the last job.
        {"printed, no status", Printer("unknown", "", 412, 0), L"小票打印机：就绪 · 上次出纸 12:03 · 待打 0", false},
        {"online", Printer("online", "", 35110, 2), L"小票打印机：就绪 · 上次出纸 12:03 · 待打 2", false},
        // What it printed before says nothing about a printer that cannot print now.
        {"paper out", Printer("paper out", "paper out", 950, 1), L"小票打印机：缺纸 · 待打 1", true},
        {"unplugged after a print", Printer("absent", "port can't be opened", 0, 1), L"小票打印机：未连接 · 待打 1",
         true},
        {"refused", Printer("unreachable", "connect: Connection refused", -1, 3), L"小票打印机：连不上 · 待打 3", true},
        // A print queue someone stopped holds the receipts.
        {"queue paused", Printer("paused", "paused", -1, 2), L"小票打印机：队列已暂停 · 待打 2", true},
        {"write failed", Printer("unknown", "write failed", 300, 1), L"小票打印机：未知 · 待打 1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrinterStripText(c.printer), c.text);
        EXPECT_EQ(PrinterAlert(c.printer), c.alert);
    }
}

// The tooltip says in Chinese what the state means and what to do, then the
// technical cause in grey, escaped; never the bare English of the port.
TEST(PrinterToolTip, ExplainsTheStateThenGivesTheCauseInGrey) {
    const struct {
        const char* name;
        PrintTargetStatus printer;
        std::vector<std::wstring> parts;
    } cases[] = {
        {"unplugged", Printer("absent", "port can't be opened", -1, 1),
         {L"<p>小票打印机：未连接：没有找到 USB 打印机，请检查 USB 线和电源</p>", L"<p>打印机端口打不开</p>",
          L"<p style=\"color:#909399\">port can't be opened</p>"}},
        {"refused", Printer("unreachable", "connect: <refused> & gone", -1, 0),
         {L"连不上：请检查打印机的 IP 地址和网络", L"connect: &lt;refused&gt; &amp; gone"}},
        {"printed", Printer("online", "", 412, 0), {L"就绪，可以打印", L"上次出纸 12:03:05，从接单到出纸 0.4 秒"}},
        {"untried", Printer("unknown", "", -1, 0), {L"状态未知：还没有打印过"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring tip = PrinterToolTip(c.printer);
        for (const std::wstring& part : c.parts) EXPECT_NE(tip.find(part), std::wstring::npos) << "no part of it";
        EXPECT_EQ(tip.rfind(L"<p>", 0), 0u) << "shown as rich text";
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

namespace {

// Where a moved ticket went is on both rows and on the dead printer's strip cell.
TEST(PrintHistoryText, SaysWhereAMovedTicketWent) {
    PrintTargetStatus a;
    a.target = "chufang:1";
    a.name = "热菜间(10.0.0.8)";
    a.status = "unreachable";
    a.reason = "connect: Connection refused";
    a.waiting = 0;
    a.moved_to = "凉菜间(10.0.0.9)";
    EXPECT_EQ(PrinterStripText(a), L"热菜间(10.0.0.8)：连不上 · 待打 0 · 转至 凉菜间(10.0.0.9)");
    EXPECT_EQ(PrinterStripText(a, 2), L"热菜间：连不上 · 待打 0 · 转至 凉菜间");
    EXPECT_NE(PrinterToolTip(a).find(L"厨房单已转到 凉菜间(10.0.0.9) 打印"), std::wstring::npos);

    JournalEntry left;
    left.target = "chufang:1";
    left.state = JournalState::kFailed;
    left.note = std::string(kMovedToNote) + "凉菜间(10.0.0.9)";
    EXPECT_EQ(PrintStateText(left), L"已转至 凉菜间");
    EXPECT_EQ(PrintHistoryNote(left, {a}), L"已转至 凉菜间(10.0.0.9)");

    JournalEntry moved;
    moved.target = "chufang:2";
    moved.moved_from = "chufang:1";
    moved.state = JournalState::kPrinted;
    EXPECT_EQ(PrintHistoryNote(moved, {a}), L"转自 热菜间(10.0.0.8)");
    moved.state = JournalState::kWaiting;
    moved.note = "offline";
    EXPECT_EQ(PrintHistoryNote(moved, {a}), L"转自 热菜间(10.0.0.8) · 打印机离线");
    // The printer it came from deleted since.
    EXPECT_EQ(PrintHistoryNote(moved, {}), L"转自 厨房打印机（已删除） · 打印机离线");
}

}  // namespace
