/*
 * Stores, reads and resolves a kitchen printer's fallback, kept as two parameters keyed by the
 * printer's date. GetChufangFallback reads both from one GetParams result, and
 * ResolveChufangFallback matches what it finds against the printers passed in.
 */
#include "print/settings/chufangfallback.h"

#include <cctype>
#include <map>

#include "base/params.h"

namespace {

// Read without adding the key: a printer without a fallback leaves no row behind.
std::string Stored(const std::map<std::string, std::string>& params, const std::string& key) {
    auto found = params.find(key);
    return found == params.end() ? std::string() : found->second;
}

}  // namespace

ChufangFallback GetChufangFallback(const std::string& date) {
    const std::map<std::string, std::string> params = GetParams();
    ChufangFallback fallback;
    fallback.to = Stored(params, kFallbackKeyPrefix + date);
    int seconds = 0;
    if (ParseFallbackDelay(Stored(params, kFallbackDelayKeyPrefix + date), seconds)) fallback.delay_seconds = seconds;
    return fallback;
}

bool SetChufangFallback(const std::string& date, const ChufangFallback& fallback, bool save) {
    if (fallback.to.empty()) return ClearChufangFallback(date, save);
    // Only the second call passes save on, so one save covers both keys.
    SetParam(kFallbackKeyPrefix + date, fallback.to, false);
    return SetParam(kFallbackDelayKeyPrefix + date, std::to_string(fallback.delay_seconds), save);
}

bool ClearChufangFallback(const std::string& date, bool save) {
    // The single | makes both erasures run; || would skip the delay key once the first key was
    // erased.
    const bool erased = EraseParam(kFallbackKeyPrefix + date) | EraseParam(kFallbackDelayKeyPrefix + date);
    // With nothing erased there is nothing to save, which counts as success.
    return !save || !erased || SaveParams();
}

bool ParseFallbackDelay(const std::string& text, int& seconds) {
    // Four digits cover the range and rule out overflow. 0060 gives 60, 29 is refused, and seconds
    // changes only on success.
    if (text.empty() || text.size() > 4) return false;
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    if (value < kFallbackDelayMin || value > kFallbackDelayMax) return false;
    seconds = value;
    return true;
}

FallbackTarget ResolveChufangFallback(const std::string& date, const std::vector<ChufangPrinter>& printers) {
    const ChufangFallback fallback = GetChufangFallback(date);
    FallbackTarget target;
    target.delay_seconds = fallback.delay_seconds;
    if (fallback.to == kFallbackShouyin) {
        target.kind = FallbackKind::kShouyin;
        return target;
    }
    // The kind stays kNone here, though the delay is already filled in.
    if (fallback.to.empty() || fallback.to == date) return target;
    for (const ChufangPrinter& printer : printers) {
        if (printer.date != fallback.to) continue;
        target.kind = FallbackKind::kChufang;
        target.printer = printer;
        return target;
    }
    return target;
}
