#pragma once
#include <string>
#include <utility>
#include <vector>

#include "print/journal/printjobstore.h"

// The kitchens a cancellation of the order reaches, from its entries: each
// with the order's ticket on paper and no cancellation ticket yet. The
// engine gives them one each; a window reads from the same entries what
// the cancellation is about to do.
std::vector<std::string> CancellationTargets(const std::vector<JournalEntry>& order_entries);
// The tickets of the order moved to a fallback and on paper there, as
// (printer it came out on, kitchen it is for), with no cancellation ticket
// yet: each gets its own, where the cook who has the ticket stands.
std::vector<std::pair<std::string, std::string>> MovedCancellations(const std::vector<JournalEntry>& order_entries);
