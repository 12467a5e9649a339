#pragma once
#include <string>

// A value as a log line may hold it: control characters and DEL written as
// "\xNN", so text from outside can neither break a line nor forge one.
std::string EscapeForLog(const std::string& text);
