#include "print/engine/engine_snapshot.h"

#include <algorithm>
#include <set>


namespace {

bool Unfinished(const JournalEntry& entry) {
    return entry.state == JournalState::kWaiting || entry.state == JournalState::kPrinting;
}

}  // namespace

std::string WaitingForSignInText(const std::string& account) { return "等待 " + account + " 登录"; }

std::vector<JournalEntry> EngineSnapshot::OrderJobs(const std::string& order_id) const {
    auto it = orders.find(order_id);
    return it == orders.end() || !it->second ? std::vector<JournalEntry>() : *it->second;
}

bool EngineSnapshot::SignedIn(const std::string& account) const {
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
