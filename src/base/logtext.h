#pragma once
#include <string>

// A value as a log line may hold it: control characters and DEL written as
// "\xNN", C1 controls, the line and paragraph separators and the bidi
// controls as "\u{NNNN}", so text from outside can neither break a line,
// reorder one nor forge one, in whatever viewer reads the file.
std::string EscapeForLog(const std::string& text);
