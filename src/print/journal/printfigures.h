#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "print/journal/daysummary.h"
#include "print/journal/printjobstore.h"

// The print journal keeps finished entries this long.
inline constexpr int kJournalKeepDays = 7;

// The figures of the journal entries created in [from_ms, to_ms).
PrintFigures CountPrints(const std::vector<JournalEntry>& entries, std::int64_t from_ms, std::int64_t to_ms);

// The figures of the local day `day` ("YYYY-MM-DD") from the journal at
// `journal_path` (empty: db/pos.db); none when the day began longer ago
// than the journal keeps entries, as of `now_ms`.
std::optional<PrintFigures> DayPrintFigures(const std::string& day, std::int64_t now_ms,
                                            const std::string& journal_path = std::string());

// Milliseconds since 1970 of local midnight at the start of `day`.
std::int64_t DayStartMs(const std::string& day);
