#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/uilib.h"
#include "print/engine/engine_snapshot.h"

// Texts of the status strip and the print history page.
std::wstring PrinterStatusText(const std::string& status);
// "hh:mm:ss" of a wall-clock time in ms since 1970, local time.
std::wstring ClockText(std::int64_t wall_ms);
// One strip cell: "<name>：<status> · 上次出纸 12:03 · 待打 <n>" (the last
// print only once one came out since start, and while the printer can print),
// then " · 等待 <account> 登录" while jobs of an account not signed in wait.
// Tighter forms for a strip short of room: `detail` 1 leaves the last print
// to the tooltip, 2 also the address after a kitchen printer's name.
std::wstring PrinterStripText(const PrintTargetStatus& printer, int detail = 0);
// The cell's tooltip (rich text): the state and what to do about it, then
// the last attempt's cause in plain words and, in grey, as the printer or
// the system said it; the last print's time and its push-to-paper time.
std::wstring PrinterToolTip(const PrintTargetStatus& printer);
// A history note ("offline", "abandoned" …) in the cashier's words.
std::wstring PrintNoteText(const std::string& note);
// A history row's state ("等待打印", "已转至 …") and its note: the cause in
// the cashier's words, led by "转自 <printer>" for a ticket moved to the
// row's printer from another.
std::wstring PrintStateText(const JournalEntry& entry);
std::wstring PrintHistoryNote(const JournalEntry& entry, const std::vector<PrintTargetStatus>& printers);
// Ready: says so, or printed its last job without a word against it.
bool PrinterReady(const PrintTargetStatus& printer);
// Known to be unable to print: not ready, and not merely untried yet.
bool PrinterAlert(const PrintTargetStatus& printer);

// Fills the history list with the entries, a row each in their order (the
// journal's newest first). Target names come from the snapshot's printers; a
// job of an account not signed in says it waits for that account.
void FillPrintHistory(CPaintManagerUI& pm, CContainerUI* list, const std::vector<JournalEntry>& entries,
                      const EngineSnapshot& snapshot);
// The journal id of the row holding a retry or abandon button; 0 when none.
std::int64_t JournalIdOfButton(CControlUI* button);
