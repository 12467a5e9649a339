/*
 * Keeps a table of the counters heard on the network and derives two things from it: work that
 * this copy and another both do, and work left undone by a counter that went away. Found, Lost and
 * Expire move entries between online and offline; entries are never removed, so a departed
 * counter's roles are still known when TakeOverDue asks. Counters of other shops are stored too,
 * and filtered out by Ours when the table is read. Public methods lock the mutex, while the
 * private helpers expect it to be held already.
 */
#include "counter/counterboard.h"

#include <algorithm>

#include "base/loginit.h"

namespace {

// The order in which a take-over lists its roles. Clashes are sorted afterwards and don't depend
// on it.
constexpr CounterRole kRoles[] = {CounterRole::kKitchen, CounterRole::kReceipt, CounterRole::kConfirm};

const char* RolesText(const CounterRoles& roles) {
    // Indexed by a sum of receipt 1, kitchen 2 and confirm 4: receipt with confirm gives 5,
    // "receipt+confirm". The order of the texts must follow these weights.
    static const char* const kTexts[] = {"none",           "receipt",         "kitchen",         "receipt+kitchen",
                                         "confirm",        "receipt+confirm", "kitchen+confirm", "all"};
    return kTexts[(roles.receipt ? 1 : 0) + (roles.kitchen ? 2 : 0) + (roles.confirm ? 4 : 0)];
}

}  // namespace

bool Does(const CounterRoles& roles, CounterRole role) {
    switch (role) {
        case CounterRole::kReceipt:
            return roles.receipt;
        case CounterRole::kKitchen:
            return roles.kitchen;
        case CounterRole::kConfirm:
            return roles.confirm;
    }
    return false;
}

CounterBoard::CounterBoard(std::chrono::milliseconds take_over_after, std::chrono::milliseconds silent_after)
    : m_take_over_after(take_over_after), m_silent_after(silent_after) {}

void CounterBoard::SetShop(const std::string& shop, TimePoint now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Signing in to the same shop again must not move m_signed_in, which would restart the
    // take-over wait.
    if (shop == m_shop) return;
    m_shop = shop;
    m_signed_in = now;
    // Departures before this sign-in are this sign-in's to ask about.
    for (auto& entry : m_entries) entry.second.take_over_handled = false;
}

void CounterBoard::SetOwnRoles(const CounterRoles& roles) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_own = roles;
}

void CounterBoard::Found(const qv::os::FoundService& service, TimePoint now) {
    const std::optional<CounterAnnouncement> announced = ReadCounterTxt(service.txt);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!announced) {
        LOG_INFO("counter announcement ignored, unreadable: " << service.name << " from " << service.address);
        return;
    }
    const auto known = m_keys.find(service.key);
    // A key that now carries another name no longer vouches for the old counter, which goes
    // offline if this was its last key.
    if (known != m_keys.end() && known->second != service.name) LoseKey(service.key, now);
    m_keys[service.key] = service.name;
    Entry& entry = m_entries[service.name];
    // Compared before the entry is overwritten below. Repeated announcements with only a new beat
    // stay out of the log, and so does a change of PC name or version alone.
    const bool changed = !entry.counter.online || entry.shop != announced->shop || entry.counter.roles != announced->roles ||
                         entry.counter.address != service.address;
    entry.keys.insert(service.key);
    entry.heard = now;
    entry.shop = announced->shop;
    entry.counter.name = service.name;
    entry.counter.pc = announced->pc;
    entry.counter.address = service.address;
    entry.counter.version = announced->version;
    entry.counter.roles = announced->roles;
    // Has to look at the old online state, so it comes before the next line. A return from absence
    // makes the following departure a new one to ask about.
    if (!entry.counter.online) entry.take_over_handled = false;
    entry.counter.online = true;
    if (changed) {
        LOG_INFO("counter " << service.name << " announced from " << service.address << ": "
                            << (m_shop.empty() ? "not signed in here" : Ours(entry) ? "same shop" : "other shop")
                            << ", automatic "
                            << RolesText(entry.counter.roles) << ", version " << entry.counter.version);
    }
}

void CounterBoard::Lost(const std::string& key, TimePoint now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    LoseKey(key, now);
}

// The mutex must be held by the caller. One counter can be known under several keys, and it is
// gone only when the last of them is lost: with two keys, the first loss leaves it online. Unknown
// keys are ignored.
void CounterBoard::LoseKey(const std::string& key, TimePoint now) {
    const auto known = m_keys.find(key);
    if (known == m_keys.end()) return;
    const auto it = m_entries.find(known->second);
    m_keys.erase(known);
    if (it == m_entries.end()) return;
    Entry& entry = it->second;
    entry.keys.erase(key);
    // A counter that Expire has already taken offline keeps its earlier gone_since, so a late loss
    // doesn't prolong the wait.
    if (!entry.keys.empty() || !entry.counter.online) return;
    entry.counter.online = false;
    entry.gone_since = now;
    LOG_INFO("counter " << entry.counter.name << " gone, last announced from " << entry.counter.address);
}

void CounterBoard::Expire(TimePoint now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& item : m_entries) {
        Entry& entry = item.second;
        // Exactly m_silent_after without a word already counts as silent. The absence starts now
        // and not at the last announcement, so with the defaults of 50 and 60 seconds a take-over
        // comes due about 110 seconds after the counter was last heard.
        if (!entry.counter.online || now - entry.heard < m_silent_after) continue;
        // Its announcement stays in the caches long after: heard again, it is back.
        entry.keys.clear();
        entry.counter.online = false;
        entry.gone_since = now;
        LOG_INFO("counter " << entry.counter.name << " silent, taken as gone, last announced from "
                            << entry.counter.address);
    }
}

std::vector<OtherCounter> CounterBoard::Counters() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<OtherCounter> counters;
    for (const auto& entry : m_entries) {
        if (Ours(entry.second)) counters.push_back(entry.second.counter);
    }
    return counters;
}

std::vector<CounterClash> CounterBoard::Clashes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CounterClash> clashes;
    for (const auto& entry : m_entries) {
        const OtherCounter& other = entry.second.counter;
        if (!Ours(entry.second) || !other.online) continue;
        for (CounterRole role : kRoles) {
            if (Does(m_own, role) && Does(other.roles, role)) clashes.push_back({role, other.name, other.address});
        }
    }
    // Orders by name, then by the order of the enum, so receipt comes before kitchen whatever
    // order the loop found them in.
    std::sort(clashes.begin(), clashes.end());
    return clashes;
}

// True when this copy or another online counter of the shop has the role. The mutex must be held
// by the caller.
bool CounterBoard::DoneByOthers(CounterRole role, const Entry& gone) const {
    if (Does(m_own, role)) return true;
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& entry) {
        return &entry.second != &gone && Ours(entry.second) && entry.second.counter.online &&
               Does(entry.second.counter.roles, role);
    });
}

std::optional<CounterTakeOver> CounterBoard::TakeOverDue(TimePoint now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& item : m_entries) {
        Entry& entry = item.second;
        if (!Ours(entry) || entry.counter.online || entry.take_over_handled) continue;
        // The wait runs from the later of departure and sign-in. With 60 seconds, a counter gone
        // at second 10 and a sign-in at second 100 make it due at second 160.
        if (now - std::max(entry.gone_since, m_signed_in) < m_take_over_after) continue;
        // Set before the roles are looked at: a departure whose work others cover at this moment
        // is settled too, and isn't raised if they leave later.
        entry.take_over_handled = true;
        CounterTakeOver take_over{entry.counter.name, entry.counter.address, {}};
        for (CounterRole role : kRoles) {
            if (Does(entry.counter.roles, role) && !DoneByOthers(role, entry)) take_over.roles.push_back(role);
        }
        // Hands out one departure per call; others that are due wait for the next call.
        if (!take_over.roles.empty()) return take_over;
    }
    return std::nullopt;
}
