/*
 * Works out from an order's journal entries which printed tickets still need a cancellation
 * ticket. Both functions make one pass that gathers the printed and the already cancelled tickets,
 * then return the difference, sorted and without duplicates. An entry with an empty moved_from
 * counts only in the first function and one with a moved_from only in the second, so no entry is
 * counted twice.
 */
#include "print/engine/engine_cancellation.h"

#include <set>

#include "print/engine/printengine_ports.h"

std::vector<std::string> CancellationTargets(const std::vector<JournalEntry>& order_entries) {
    std::set<std::string> printed;
    std::set<std::string> cancelled;
    for (const JournalEntry& entry : order_entries) {
        // A moved ticket is its kitchen's, cancelled where it came out.
        if (!IsKitchen(entry.target) || !entry.moved_from.empty()) continue;
        // A cancellation entry counts in whatever state it is, even waiting or failed, so asking
        // again gives the kitchen no second ticket.
        if (entry.source == JournalSource::kCancellation) {
            cancelled.insert(entry.target);
        } else if (entry.state == JournalState::kPrinted) {
            printed.insert(entry.target);
        }
    }
    std::vector<std::string> targets;
    // With kitchens A and B printed and a cancellation entry for B, only A is returned. The
    // subtraction waits for the whole pass, so the order of the entries does not matter.
    for (const std::string& target : printed) {
        if (!cancelled.count(target)) targets.push_back(target);
    }
    return targets;
}

std::vector<std::pair<std::string, std::string>> MovedCancellations(const std::vector<JournalEntry>& order_entries) {
    std::set<std::pair<std::string, std::string>> printed;
    std::set<std::pair<std::string, std::string>> cancelled;
    for (const JournalEntry& entry : order_entries) {
        if (entry.moved_from.empty()) continue;
        // Both names make the key, since one printer may hold moved tickets of several kitchens
        // and each needs its own cancellation.
        const std::pair<std::string, std::string> ticket{entry.target, entry.moved_from};
        if (entry.source == JournalSource::kCancellation) {
            cancelled.insert(ticket);
        } else if (entry.state == JournalState::kPrinted) {
            printed.insert(ticket);
        }
    }
    std::vector<std::pair<std::string, std::string>> tickets;
    for (const auto& ticket : printed) {
        if (!cancelled.count(ticket)) tickets.push_back(ticket);
    }
    return tickets;
}
