/*
 * Counts a local day's print results from the journal: the day's text becomes a range of
 * milliseconds, and the entries created in it are sorted by state.
 */
#include "print/journal/printfigures.h"

#include <ctime>

#include "api/orderbookday.h"
#include "print/journal/printjournal.h"

PrintFigures CountPrints(const std::vector<JournalEntry>& entries, std::int64_t from_ms, std::int64_t to_ms) {
    PrintFigures figures;
    for (const JournalEntry& entry : entries) {
        if (entry.created_ms < from_ms || entry.created_ms >= to_ms) continue;
        if (entry.state == JournalState::kPrinted) {
            // Reprints and marked copies are parts of `printed`, and one entry can count in both.
            ++figures.printed;
            if (entry.source == JournalSource::kReprint) ++figures.reprints;
            if (entry.reprint) ++figures.marked;
        } else if (entry.state == JournalState::kFailed && !MovedAway(entry.note)) {
            // A job moved to its fallback failed nothing: the new entry prints it.
            ++figures.failed;
        }
    }
    return figures;
}

// Returns 0 for text that is no day. "2024-03-05" gives year 124, month 2 and day 5; tm_isdst -1
// lets mktime decide on summer time.
std::int64_t DayStartMs(const std::string& day) {
    if (DayOfOrderDate(day).empty()) return 0;
    std::tm tm{};
    tm.tm_year = std::stoi(day.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(day.substr(5, 2)) - 1;
    tm.tm_mday = std::stoi(day.substr(8, 2));
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

std::optional<PrintFigures> DayPrintFigures(const std::string& day, std::int64_t now_ms,
                                            const std::string& journal_path) {
    const std::int64_t from = DayStartMs(day);
    const std::int64_t keep = static_cast<std::int64_t>(kJournalKeepDays) * 24 * 3600 * 1000;
    // A day that began before the limit may have lost entries to pruning, so it gets no figures
    // rather than low ones.
    if (from == 0 || from < now_ms - keep) return std::nullopt;
    CPrintJournal journal(journal_path);
    if (!journal.Open(now_ms, keep)) return std::nullopt;
    // The end is the next local midnight, not 24 hours on, so days of 23 or 25 hours count right.
    return CountPrints(journal.Since(from), from, DayStartMs(AddDays(day, 1)));
}
