/*
 * Words print-journal entries and printer states for the cashier and fills the print history page
 * with them. FillPrintHistory matches rows to entries by position; FillRow sets the cells and
 * buttons and stores the journal id on the row, where JournalIdOfButton finds it again from a
 * button. For printers, PrinterReady and PrinterAlert sort a status, and the strip and tooltip
 * texts build on that. Notes and statuses are recognised by their exact English strings, so one
 * that is reworded where it is written falls through to a general text here.
 */
#include "ui/controls/printhistoryui.h"

#include <cstring>
#include <ctime>
#include <cwchar>
#include <string>
#include <utility>

#include "helper/cdovatrekstring.h"
#include "base/loginit.h"

namespace {

// A failed entry's note is its reason, one of a few.
bool IsFailureReason(const std::string& note) {
    // The reasons must match whole, except the last: its note goes on with the status, so only its
    // beginning is compared. A reverse search limited to position 0 can match nowhere else.
    return note == kFailAbandoned || note == kFailGaveUp || note == kFailPrinterDeleted || note == kFailNoDetails ||
           note == kFailOrderClosed || note == kFailOrderCancelled || note.rfind(kFailStatusNotForPrint, 0) == 0;
}

// Text shown inside a rich-text tooltip as it stands.
std::wstring HtmlText(const std::wstring& text) {
    std::wstring escaped;
    for (wchar_t c : text) {
        // Each source character is handled once, so the ampersand of an inserted entity is not
        // escaped again: a<b becomes a&lt;b.
        if (c == L'&') escaped += L"&amp;";
        else if (c == L'<') escaped += L"&lt;";
        else if (c == L'>') escaped += L"&gt;";
        else escaped += c;
    }
    return escaped;
}

}  // namespace

std::wstring PrintStateText(const JournalEntry& entry) {
    switch (entry.state) {
        case JournalState::kWaiting: return L"等待打印";
        case JournalState::kPrinting: return L"打印中";
        case JournalState::kPrinted: return L"已打印";
        case JournalState::kFailed:
            // The state the vendor gave is what tells: it leads where the column is narrow.
            if (entry.note.rfind(kFailStatusNotForPrint, 0) == 0) {
                return L"不打印：" + CDovatrekString::Utf8ToUnicode(entry.note.substr(std::strlen(kFailStatusNotForPrint)));
            }
            // Where its ticket went says all, by the printer's name (the column
            // is narrow; the note has its address): the fallback's row tells how it printed.
            if (MovedAway(entry.note)) {
                const std::wstring moved = CDovatrekString::Utf8ToUnicode(entry.note);
                // Cut at the opening bracket; when there is none, find returns npos and the whole
                // text stays.
                return moved.substr(0, moved.find(L'('));
            }
            // A known reason is shown here and left out of the note column. Any other cause gets
            // the general wording here, and PrintHistoryNote explains it.
            if (IsFailureReason(entry.note)) return CDovatrekString::Utf8ToUnicode(entry.note);
            return L"未打印";
    }
    return L"";
}

namespace {

std::wstring StateText(const JournalEntry& entry, const EngineSnapshot& snapshot) {
    // Asked first, because waiting for a sign-in says more than the entry's own state.
    if (snapshot.Parked(entry)) return CDovatrekString::Utf8ToUnicode(WaitingForSignInText(entry.account));
    return PrintStateText(entry);
}

// The clock time, with the date for an entry of another day.
std::wstring HistoryTimeText(std::int64_t wall_ms) {
    const std::time_t seconds = static_cast<std::time_t>(wall_ms / 1000);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::tm today{};
    // The reentrant form writes into the caller's struct, so the two results can be held side by
    // side; plain localtime may reuse one buffer.
    localtime_r(&seconds, &local);
    localtime_r(&now, &today);
    // The day of the year alone would also match the same day of another year.
    if (local.tm_yday == today.tm_yday && local.tm_year == today.tm_year) return ClockText(wall_ms);
    // Two digits, a dash, two digits, a space and the terminator need 7 of the 8 places.
    wchar_t date[8];
    std::swprintf(date, 8, L"%02d-%02d ", local.tm_mon + 1, local.tm_mday);
    return date + ClockText(wall_ms);
}

std::wstring SourceText(JournalSource source) {
    switch (source) {
        case JournalSource::kPush: return L"推送";
        case JournalSource::kReprint: return L"补打";
        case JournalSource::kRecovered: return L"补收";
        case JournalSource::kResumed: return L"续打";
        case JournalSource::kCancellation: return L"取消单";
    }
    return L"";
}

std::wstring TargetText(const std::string& target, const std::vector<PrintTargetStatus>& printers) {
    for (const PrintTargetStatus& printer : printers) {
        // A printer without a name is passed over, so its target falls to the general names below.
        if (printer.target == target && !printer.name.empty()) return CDovatrekString::Utf8ToUnicode(printer.name);
    }
    if (target == "shouyin") return L"小票打印机";
    // A kitchen printer deleted since: its journal entries still show.
    return L"厨房打印机（已删除）";
}

void SetCell(CContainerUI* row, const wchar_t* name, const std::wstring& text, DWORD color = 0) {
    CControlUI* cell = row->FindSubControl(name);
    if (!cell) return;
    cell->SetText(text);
    // Colour 0 leaves the cell's colour as it is. Any other value treats the cell as a label
    // without a check, so a colour may be passed only for label cells.
    if (color) static_cast<CLabelUI*>(cell)->SetTextColor(color);
}

void FillRow(CContainerUI* row, const JournalEntry& entry, const EngineSnapshot& snapshot) {
    const bool waiting = entry.state == JournalState::kWaiting;
    const bool failed = entry.state == JournalState::kFailed;
    SetCell(row, L"print_history_time", HistoryTimeText(entry.created_ms));
    SetCell(row, L"print_history_order_no", CDovatrekString::Utf8ToUnicode(entry.order_no));
    SetCell(row, L"print_history_target", TargetText(entry.target, snapshot.printers));
    const bool moved = failed && MovedAway(entry.note);
    // Moved is tested before failed, since a moved entry is in the failed state too and would
    // otherwise get the failure colour although its ticket went to another printer.
    SetCell(row, L"print_history_state", StateText(entry, snapshot),
            moved ? 0xFF303133 : failed ? 0xFFE5484D : waiting ? 0xFFFF6A2B : 0xFF303133);
    SetCell(row, L"print_history_attempts", std::to_wstring(entry.attempts));
    SetCell(row, L"print_history_source", SourceText(entry.source));
    SetCell(row, L"print_history_note", PrintHistoryNote(entry, snapshot.printers));
    if (CControlUI* note = row->FindSubControl(L"print_history_note")) {
        // The tooltip holds the stored note in full, also where the cell shows a shorter wording
        // or nothing.
        note->SetToolTip(CDovatrekString::Utf8ToUnicode(entry.note));
    }
    // A deleted printer's job has nowhere to print again; a moved one prints
    // where it went.
    const bool retryable = waiting || (failed && entry.note != kFailPrinterDeleted && !moved);
    if (CControlUI* retry = row->FindSubControl(L"print_history_retry")) retry->SetVisible(retryable);
    // Both buttons are set whether shown or hidden, as a kept row may have held an entry in
    // another state.
    if (CControlUI* abandon = row->FindSubControl(L"print_history_abandon")) abandon->SetVisible(waiting);
    row->AddCustomAttribute(L"journal_id", std::to_wstring(entry.id));
}

}  // namespace

std::wstring PrinterStatusText(const std::string& status) {
    if (status == "online") return L"就绪";
    if (status == "offline") return L"离线";
    if (status == "paper out") return L"缺纸";
    if (status == "cover open") return L"开盖";
    if (status == "unreachable") return L"连不上";
    if (status == "absent") return L"未连接";
    if (status == "error") return L"故障";
    if (status == "paused") return L"队列已暂停";
    // Covers the status "unknown" and any word not listed above.
    return L"未知";
}

std::wstring ClockText(std::int64_t wall_ms) {
    // The division drops the milliseconds, so the time is cut to the second, not rounded.
    const std::time_t seconds = static_cast<std::time_t>(wall_ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    wchar_t text[16];
    // Zero-padded to a fixed width; PrinterStripText relies on that when it takes the first five
    // characters as hours and minutes.
    std::swprintf(text, 16, L"%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::wstring PrintNoteText(const std::string& note) {
    static const struct {
        const char* note;
        const wchar_t* text;
    } kNotes[] = {
        {"", L""},
        {"interrupted", L"打印被中断，将重新打印"},
        {"order details not fetched", L"未能获取订单详情"},
        {"retry asked", L"已要求重新打印"},
        {"abandoned", L"已手动放弃"},
        {"kitchen printer removed", L"打印机已删除"},
        {"port can't be opened", L"打印机端口打不开"},
        {"write failed", L"发送到打印机失败"},
        {"no status answer after the ticket", L"打印机未回应，将补打"},
        {"no status answer", L"打印机未回应"},
        {"offline", L"打印机离线"},
        {"paper out", L"打印机缺纸"},
        {"cover open", L"打印机开盖"},
        {"absent", L"打印机未连接"},
        {"error", L"打印机故障"},
        {"unknown", L"打印机状态未知"},
        {"paused", L"打印队列已暂停"},
        {"job not completed", L"打印队列未完成打印"},
        {"job aborted", L"打印队列中止了任务"},
        {"job canceled", L"打印任务在队列中被取消"},
    };
    // Whole strings are compared, so "no status answer" cannot catch "no status answer after the
    // ticket", whatever their order in the table.
    for (const auto& known : kNotes) {
        if (note == known.note) return known.text;
    }
    // What a kitchen printer's connection reported ("connect: Connection
    // refused", a time-out …): the detail stays in the log and the tooltip.
    return L"连不上打印机";
}

std::wstring PrintHistoryNote(const JournalEntry& entry, const std::vector<PrintTargetStatus>& printers) {
    const bool failed = entry.state == JournalState::kFailed;
    if (failed && MovedAway(entry.note)) return CDovatrekString::Utf8ToUnicode(entry.note);
    // A known failure reason already stands in the state column, so it is not repeated here.
    const std::wstring cause = failed && IsFailureReason(entry.note) ? L"" : PrintNoteText(entry.note);
    if (entry.moved_from.empty()) return cause;
    const std::wstring from = CDovatrekString::Utf8ToUnicode(kMovedFromNote) + TargetText(entry.moved_from, printers);
    // An entry taken over from another printer names that printer first, then the cause after a
    // dot if there is one.
    return cause.empty() ? from : from + L" · " + cause;
}

bool PrinterReady(const PrintTargetStatus& printer) {
    // A port that reports no status still printed the last job.
    return printer.status == "online" ||
           (printer.status == "unknown" && printer.reason.empty() && printer.last_push_to_paper_ms >= 0);
}

// Not the opposite of PrinterReady: a printer with status "unknown", no reason and a negative
// last_push_to_paper_ms is neither ready nor alarming. With a reason the same status raises the
// alert.
bool PrinterAlert(const PrintTargetStatus& printer) {
    return !PrinterReady(printer) && !(printer.status == "unknown" && printer.reason.empty());
}

// A higher detail gives a shorter text: 0 says everything, 1 drops the last print, and 2 also cuts
// printer names at the opening bracket. The waiting count stays at every level, even when it is
// zero.
std::wstring PrinterStripText(const PrintTargetStatus& printer, int detail) {
    std::wstring name = CDovatrekString::Utf8ToUnicode(printer.name);
    if (detail >= 2) name = name.substr(0, name.find(L'('));
    std::wstring text = name + L"：" + (PrinterReady(printer) ? L"就绪" : PrinterStatusText(printer.status));
    // The last print is news only while the printer still prints.
    if (detail < 1 && printer.last_printed_wall_ms > 0 && !PrinterAlert(printer)) {
        // 09:05:30 is shortened to 09:05.
        text += L" · 上次出纸 " + ClockText(printer.last_printed_wall_ms).substr(0, 5);
    }
    text += L" · 待打 " + std::to_wstring(printer.waiting);
    if (printer.parked > 0) {
        std::string accounts;
        // The separator goes before each account but the first, so a single account stands alone.
        for (const std::string& account : printer.parked_accounts) accounts += (accounts.empty() ? "" : "、") + account;
        text += L" · " + CDovatrekString::Utf8ToUnicode(WaitingForSignInText(accounts));
    }
    if (!printer.moved_to.empty()) {
        std::wstring to = CDovatrekString::Utf8ToUnicode(printer.moved_to);
        if (detail >= 2) to = to.substr(0, to.find(L'('));
        text += L" · 转至 " + to;
    }
    return text;
}

std::wstring PrinterToolTip(const PrintTargetStatus& printer) {
    // The keys are the words PrinterStatusText returns; a word changed there must be changed here
    // as well, or the tip shows just the bare word.
    static const std::pair<const wchar_t*, const wchar_t*> kHints[] = {
        {L"就绪", L"就绪，可以打印"},
        {L"离线", L"离线：请检查打印机的电源和网线"},
        {L"缺纸", L"缺纸：请装入打印纸"},
        {L"开盖", L"开盖：请盖好纸仓盖"},
        {L"连不上", L"连不上：请检查打印机的 IP 地址和网络"},
        {L"未连接", L"未连接：没有找到 USB 打印机，请检查 USB 线和电源"},
        {L"故障", L"故障：请检查打印机，必要时重新开机"},
        {L"队列已暂停", L"队列已暂停：请在系统的打印设置里恢复这个队列"},
        {L"未知", L"状态未知：还没有打印过"},
    };
    const std::wstring state = PrinterReady(printer) ? L"就绪" : PrinterStatusText(printer.status);
    std::wstring hint = state;
    for (const auto& [word, text] : kHints) {
        if (state == word) hint = text;
    }
    std::wstring tip = L"<p>" + HtmlText(CDovatrekString::Utf8ToUnicode(printer.name)) + L"：" + hint + L"</p>";
    // The plain wording comes first and the reported reason follows in grey. That reason is
    // escaped because a < in it would be read as markup; the fixed texts need no escaping.
    if (!printer.reason.empty() && !PrinterReady(printer)) {
        tip += L"<p>" + PrintNoteText(printer.reason) + L"</p><p style=\"color:#909399\">" +
               HtmlText(CDovatrekString::Utf8ToUnicode(printer.reason)) + L"</p>";
    }
    if (!printer.moved_to.empty()) {
        tip += L"<p>厨房单已转到 " + HtmlText(CDovatrekString::Utf8ToUnicode(printer.moved_to)) +
               L" 打印；这台打印机恢复后，新的厨房单回到这里</p>";
    }
    // Zero is a valid duration; a negative one means there is none to show, and the paragraph is
    // left out.
    if (printer.last_printed_wall_ms > 0 && printer.last_push_to_paper_ms >= 0) {
        // Tenths of a second: what a cashier can tell apart.
        const long long tenths = (printer.last_push_to_paper_ms + 50) / 100;
        // Adding 50 rounds to the nearest tenth: 1849 ms gives 18 and shows as 1.8, while 1850 ms
        // gives 19 and shows as 1.9.
        tip += L"<p>上次出纸 " + ClockText(printer.last_printed_wall_ms) + L"，从接单到出纸 " +
               std::to_wstring(tenths / 10) + L"." + std::to_wstring(tenths % 10) + L" 秒</p>";
    }
    return tip;
}

void FillPrintHistory(CPaintManagerUI& pm, CContainerUI* list, const std::vector<JournalEntry>& entries,
                      const EngineSnapshot& snapshot) {
    if (!list) return;
    // Rows are kept and filled again: the scroll position stays, and only a
    // longer page builds new ones.
    const int count = static_cast<int>(entries.size());
    while (list->GetCount() > count) list->RemoveAt(list->GetCount() - 1);
    for (int i = 0; i < count; ++i) {
        // The unchecked cast relies on the list holding only rows added below, which have passed
        // the dynamic_cast.
        auto* row = i < list->GetCount() ? static_cast<CContainerUI*>(list->GetItemAt(i)) : nullptr;
        if (!row) {
            CDialogBuilder builder;
            row = dynamic_cast<CContainerUI*>(builder.Create(L"print_history_item.xml", nullptr, &pm));
            // Without its skin no further row can be built, so filling stops; the rows before this
            // one are already up to date.
            if (!row) {
                LOG_INFO("the print history page can't load print_history_item.xml");
                return;
            }
            list->Add(row);
        }
        FillRow(row, entries[i], snapshot);
    }
}

std::int64_t JournalIdOfButton(CControlUI* button) {
    // The row is the button's grandparent, so the nesting in print_history_item.xml must keep the
    // buttons exactly two levels below it. Without such a row or its attribute the answer is 0,
    // meaning no entry.
    CControlUI* row = button ? button->GetParent() : nullptr;
    row = row ? row->GetParent() : nullptr;
    if (!row || !row->HasCustomAttribute(L"journal_id")) return 0;
    // stoll throws on text that is no number; FillRow writes the attribute from a number, so it
    // holds digits.
    return std::stoll(row->GetCustomAttribute(L"journal_id"));
}
