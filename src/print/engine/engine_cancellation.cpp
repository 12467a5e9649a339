#include "print/engine/engine_cancellation.h"

#include <set>

#include "print/engine/printengine_ports.h"

std::vector<std::string> CancellationTargets(const std::vector<JournalEntry>& order_entries) {
    std::set<std::string> printed;
    std::set<std::string> cancelled;
    for (const JournalEntry& entry : order_entries) {
        if (!IsKitchen(entry.target)) continue;
        if (entry.source == JournalSource::kCancellation) {
            cancelled.insert(entry.target);
        } else if (entry.state == JournalState::kPrinted) {
            printed.insert(entry.target);
        }
    }
    std::vector<std::string> targets;
    for (const std::string& target : printed) {
        if (!cancelled.count(target)) targets.push_back(target);
    }
    return targets;
}
