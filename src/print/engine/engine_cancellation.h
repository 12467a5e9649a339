#pragma once
#include <string>
#include <vector>

#include "print/journal/printjobstore.h"

// The kitchens a cancellation of the order reaches, from its entries: each
// with the order's ticket on paper and no cancellation ticket yet. The
// engine gives them one each; a window reads from the same entries what
// the cancellation is about to do.
std::vector<std::string> CancellationTargets(const std::vector<JournalEntry>& order_entries);
