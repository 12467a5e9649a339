#pragma once
#include <string>
#include <vector>

#include "print/engine/engine_snapshot.h"

// What "复制诊断信息" copies for support: the program, the system, the push
// link, every printer with its state and last reason, and the last errors
// shown. Nothing about customers or the account's secrets.
struct DiagnosticsInput {
    std::wstring version;
    std::string system;
    bool push_connected = false;
    std::vector<PrintTargetStatus> printers;
    std::vector<std::wstring> recent_errors;  // oldest first
};

std::wstring DiagnosticsText(const DiagnosticsInput& input);
