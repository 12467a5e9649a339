/*
 * Answers questions about jobs, orders and sign-ins from one snapshot, without changing it, so the
 * calls need no order among themselves. Order lookups treat an absent id and a null list alike, as
 * no entries. Parked joins an entry's state with the sign-in check.
 */
#include "print/engine/engine_snapshot.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>


namespace {

bool Unfinished(const JournalEntry& entry) {
    return entry.state == JournalState::kWaiting || entry.state == JournalState::kPrinting;
}

}  // namespace

std::string WaitingForSignInText(const std::string& account) { return "等待 " + account + " 登录"; }

std::vector<JournalEntry> EngineSnapshot::Newest(std::size_t count) const {
    if (count <= history.size()) return std::vector<JournalEntry>(history.begin(), history.begin() + count);
    // The engine numbers its entries in the order they are made.
    std::map<std::int64_t, const JournalEntry*, std::greater<>> by_id;
    // emplace keeps the first entry of an id, so the history's copy wins over an order's and no
    // job is listed twice: history 9, 8 and order rows 9, 7 give 9, 8, 7 for a count of 3.
    for (const JournalEntry& entry : history) by_id.emplace(entry.id, &entry);
    for (const auto& order : orders) {
        if (!order.second) continue;
        for (const JournalEntry& entry : *order.second) by_id.emplace(entry.id, &entry);
    }
    std::vector<JournalEntry> newest;
    for (auto it = by_id.begin(); it != by_id.end() && newest.size() < count; ++it) newest.push_back(*it->second);
    return newest;
}

std::vector<JournalEntry> EngineSnapshot::OrderJobs(const std::string& order_id) const {
    auto it = orders.find(order_id);
    return it == orders.end() || !it->second ? std::vector<JournalEntry>() : *it->second;
}

bool EngineSnapshot::SignedIn(const std::string& account) const {
    // With no account named any sign-in will do, so such an unfinished entry is parked only while
    // nobody is signed in.
    if (account.empty()) return !signed_in.empty();
    return std::find(signed_in.begin(), signed_in.end(), account) != signed_in.end();
}

bool EngineSnapshot::Parked(const JournalEntry& entry) const { return Unfinished(entry) && !SignedIn(entry.account); }

bool EngineSnapshot::Knows(const std::string& order_id) const {
    auto it = orders.find(order_id);
    if (it == orders.end() || !it->second) return false;
    return std::any_of(it->second->begin(), it->second->end(),
                       [](const JournalEntry& entry) { return entry.source != JournalSource::kReprint; });
}
