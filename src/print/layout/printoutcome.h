#pragma once
#include <string>

// What became of one print job on one printer.
struct PrintOutcome {
    enum class Kind {
        kPrinted,   // every byte written
        kNotReady,  // the printer reported it cannot print now; nothing written
        kFailed,    // absent, unreachable, or a write failed
    };
    Kind kind = Kind::kFailed;
    // Some bytes went out before the failure: part of a ticket may be on paper.
    bool partial = false;
    // The printer's state as far as known: "online", "offline", "cover open",
    // "paper out", "error", "unknown" (no answer), "unreachable", "absent".
    std::string status;
    std::string reason;  // why it did not print
};

// What became of a print queue's job an attempt left behind, once settled:
// it completed; it had not begun and was taken back; or it may have put
// part of a copy on paper (begun and taken back, ended unprinted, or gone
// from the service).
enum class QueuedFate { kCompleted, kNeverBegun, kMayHavePrinted };
