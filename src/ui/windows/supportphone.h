#pragma once
#include <string>

// A support line as a shop writes it: digits with the usual separators
// (spaces, "-", "+" at the start, brackets), 3 to 20 digits. An empty line
// means none is set.
bool IsValidSupportPhone(const std::string& phone);
