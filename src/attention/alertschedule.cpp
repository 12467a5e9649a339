/*
 * Keeps two times per order: until when a confirmation may still take it, and when it next rings.
 * Arrivals add an entry, handling erases it, and TakeRing compares the earliest ring time with the
 * time it is given. The clock is never read here; callers pass the time in.
 */
#include "attention/alertschedule.h"

#include <algorithm>

void AlertSchedule::Arrived(const std::string& id, bool confirming, Clock::time_point now,
                            std::chrono::seconds repeat) {
    if (m_orders.count(id)) return;
    Order order;
    order.arrival = ++m_arrivals;
    order.grace_until = confirming ? now + kConfirmGrace : now;
    order.next_ring = confirming ? order.grace_until : now + repeat;
    m_orders[id] = order;
}

void AlertSchedule::ConfirmationGivenUp(const std::string& id, Clock::time_point now) {
    const auto order = m_orders.find(id);
    // An order past its grace already follows the shared rhythm, which a reset would disturb.
    if (order == m_orders.end() || order->second.grace_until <= now) return;
    order->second.grace_until = now;
    order->second.next_ring = now;
}

void AlertSchedule::Handled(const std::string& id) { m_orders.erase(id); }

// repeat must be positive, or the stepping loop never ends. Without orders, due stays at the
// maximum and nothing rings.
bool AlertSchedule::TakeRing(Clock::time_point now, std::chrono::seconds repeat) {
    Clock::time_point due = Clock::time_point::max();
    for (const auto& entry : m_orders) due = std::min(due, entry.second.next_ring);
    if (due > now) return false;
    // Counted from when the ring was due, not from the tick that found it:
    // a ring every 20 s stays at 20, 40, 60 s.
    Clock::time_point next = due + repeat;
    while (next <= now) next += repeat;
    // A ring due at 20 s but found at 65 s, repeating every 20 s, moves on to 80 s: missed rings
    // are skipped.
    for (auto& [id, order] : m_orders) {
        // One still within its grace keeps it: the confirmation may yet come.
        if (order.grace_until <= now) order.next_ring = next;
    }
    return true;
}

std::vector<std::string> AlertSchedule::Waiting(Clock::time_point now) const {
    std::vector<std::pair<unsigned, std::string>> waiting;
    for (const auto& [id, order] : m_orders) {
        if (order.grace_until <= now) waiting.emplace_back(order.arrival, id);
    }
    // The map runs in id order, so the arrival number restores the order of coming in.
    std::sort(waiting.begin(), waiting.end());
    std::vector<std::string> ids;
    for (auto& [arrival, id] : waiting) ids.push_back(std::move(id));
    return ids;
}

std::set<std::string> AlertSchedule::Followed() const {
    std::set<std::string> ids;
    for (const auto& entry : m_orders) ids.insert(entry.first);
    return ids;
}
