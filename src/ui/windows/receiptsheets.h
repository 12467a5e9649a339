#pragma once
#include <string>
#include <vector>

#include "escposview/receipt_layout.h"
#include "api/cwaimaiorder.h"

// One paper the preview can show: what a printer would get for the order.
struct ReceiptSheet {
    std::wstring caption;  // "收银小票" or the kitchen printer's name
    std::string bytes;     // ESC/POS, as the printing code writes it
    qv::escposview::Paper paper = qv::escposview::Paper::k58mm;
};

// The customer receipt under the current paper and copy settings, then each
// configured kitchen printer's tickets, in the kitchen printer list's order.
std::vector<ReceiptSheet> MakeReceiptSheets(const CWaimaiOrder& order);

// The sheet decoded as the printer would print it: its text form and its PNG.
std::string ReceiptSheetText(const ReceiptSheet& sheet);
std::string ReceiptSheetPng(const ReceiptSheet& sheet);
