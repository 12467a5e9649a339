#pragma once
#include <string>
#include <vector>

#include "print/settings/chufangprinter.h"

// A kitchen printer's `date` is the only key from a settings row to its
// record, so no two printers may share one.

// The current time in seconds as decimal text, moved on past every date that
// a printer of `printers` already holds.
std::string NewChufangPrinterDate(long long now, const std::vector<ChufangPrinter>& printers);
