#pragma once
// Test pages: what a cashier prints while setting a printer up. They go out
// through the same printer object and transports as real orders, so a page
// that arrives proves that orders will.
#include <ctime>
#include <string>

#include "print/settings/chufangprinter.h"
#include "print/layout/shouyinslip.h"

class CPosPrinter;

// What the cashier reads after a test page: the page was handed to the printer,
// or why it was not.
inline constexpr const char* kTestPageSent = kSlipSent;

// The page's lines on an open printer: the printer's name, its address or
// device, the paper, the time, a rule, the column header and a sample dish in
// that paper's layout, then a cut. `name`, `place` and the labels are UTF-8.
void WriteTestPage(CPosPrinter& printer, const std::string& name, const std::string& place,
                   const std::string& guige, std::time_t when);

// The receipt printer `where` names (USB, network or a print queue), with
// the receipt paper `guige`.
std::string PrintShouyinTestPage(const ShouyinPrinterSetting& where, const std::string& guige);
// One kitchen printer at its address.
std::string PrintChufangTestPage(const ChufangPrinter& printer);
