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
