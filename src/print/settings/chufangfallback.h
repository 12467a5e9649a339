#pragma once
#include <string>
#include <vector>

#include "print/settings/chufangprinter.h"

// Where a kitchen printer's tickets go when it has been unable to print for
// a while: another kitchen printer or the receipt printer. Kept as settings
// keys of their own beside the printer's row, so that the printer table
// stays as an older client reads and writes it.
inline constexpr const char kFallbackKeyPrefix[] = "chufang_fallback_";
inline constexpr const char kFallbackDelayKeyPrefix[] = "chufang_fallback_delay_";
// The fallback value naming the receipt printer; any other non-empty value
// is a kitchen printer's date.
inline constexpr const char kFallbackShouyin[] = "shouyin";

inline constexpr int kFallbackDelayMin = 30;
inline constexpr int kFallbackDelayMax = 600;
inline constexpr int kFallbackDelayDefault = 60;

struct ChufangFallback {
    // Empty: none; kFallbackShouyin; or another kitchen printer's date.
    std::string to;
    int delay_seconds = kFallbackDelayDefault;
};

// The fallback the settings name for the printer of `date`; a stored delay
// out of range or unreadable counts as the default.
ChufangFallback GetChufangFallback(const std::string& date);
// Stores it (saved with the settings when `save`); false when the save failed.
bool SetChufangFallback(const std::string& date, const ChufangFallback& fallback, bool save);
// Forgets the printer's fallback, as when the printer is deleted.
bool ClearChufangFallback(const std::string& date, bool save);

// The delay the cashier typed, when it is a whole number of seconds in range.
bool ParseFallbackDelay(const std::string& text, int& seconds);

// Where the printer's tickets would go now: none when it names no fallback,
// itself, or a kitchen printer that `printers` no longer holds.
enum class FallbackKind { kNone, kShouyin, kChufang };
struct FallbackTarget {
    FallbackKind kind = FallbackKind::kNone;
    ChufangPrinter printer;  // kChufang
    int delay_seconds = kFallbackDelayDefault;
};
FallbackTarget ResolveChufangFallback(const std::string& date, const std::vector<ChufangPrinter>& printers);
