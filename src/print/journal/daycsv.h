#pragma once
#include <string>
#include <vector>

#include "print/journal/daysummary.h"

// A day's orders as CSV, one row an order under a header row: UTF-8 with a
// byte-order mark, so that a spreadsheet reads the Chinese right, and
// CRLF line ends. A text cell a spreadsheet would take for a formula
// (=, +, -, @ first) is written with a leading apostrophe.
std::string DayCsv(const std::vector<DayOrder>& orders);

// Writes DayCsv to `path`, replacing the file; false with the reason.
bool SaveDayCsv(const std::string& path, const std::vector<DayOrder>& orders, std::string& error);
