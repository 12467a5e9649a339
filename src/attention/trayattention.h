#pragma once
#include <cstddef>
#include <string>
#include <vector>

// What the tray icon says while the workspace is hidden: how many things
// wait for a person, whether anything needs one (the attention icon), and a
// tip that lists them.
struct AttentionFacts {
    // New orders nobody has accepted.
    int orders_waiting = 0;
    // Refund requests the shop has not answered; -1 while not known.
    int refunds_waiting = -1;
    // Each printer that cannot print, as the strip names it ("后厨1：缺纸").
    std::vector<std::wstring> printer_faults;
    bool push_connected = false;
    std::size_t tickets_waiting = 0;
};

struct TrayLook {
    int count = 0;
    bool attention = false;
    std::wstring tip;
};

TrayLook TrayLookOf(const std::wstring& title, const AttentionFacts& facts);
