#pragma once
#include <string>
#include <vector>

#include "api/cwaimaiorder.h"
#include "print/journal/printjobstore.h"

// A new-order card's line on the order since it arrived, e.g. "已接单 · 已打印":
// the acceptance as the vendor last said it, and the print jobs of the order
// in the journal. `confirming`: an automatic confirmation is under way. A
// part not known is left out rather than guessed.
std::wstring NoticeCardStateText(const CWaimaiOrder& order, const std::vector<JournalEntry>& jobs, bool confirming);
