#pragma once
// The other copies of this shop seen on the network, and what follows from
// what they do: the same work done twice, or work nobody does any more.
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "counter/counterannouncement.h"

enum class CounterRole { kReceipt, kKitchen, kConfirm };

struct OtherCounter {
    std::string name;  // as announced, unique on the network
    std::string pc;
    std::string address;
    std::string version;
    CounterRoles roles;
    bool online = false;
};

// Another online counter does `role` by itself as this one does.
struct CounterClash {
    CounterRole role;
    std::string name;
    std::string address;
    bool operator<(const CounterClash& other) const {
        return name != other.name ? name < other.name : role < other.role;
    }
};

// A counter gone for a while did `roles` by itself and nobody online does them now.
struct CounterTakeOver {
    std::string name;
    std::string address;
    std::vector<CounterRole> roles;
};

class CounterBoard {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit CounterBoard(std::chrono::milliseconds take_over_after = std::chrono::seconds(60),
                          std::chrono::milliseconds silent_after = std::chrono::seconds(50));

    // The shop this copy is signed in to (ShopAccountHash); empty when signed out.
    void SetShop(const std::string& shop, TimePoint now);
    void SetOwnRoles(const CounterRoles& roles);
    void Found(const qv::os::FoundService& service, TimePoint now);
    void Lost(const std::string& key, TimePoint now);
    // Counters not heard from for a while are taken as gone.
    void Expire(TimePoint now);

    // This shop's other counters, online or not, by name.
    std::vector<OtherCounter> Counters() const;
    std::vector<CounterClash> Clashes() const;
    // Each departure is handed out once; a counter that comes back and goes
    // again is asked about again.
    std::optional<CounterTakeOver> TakeOverDue(TimePoint now);

private:
    struct Entry {
        OtherCounter counter;
        std::string shop;
        std::set<std::string> keys;
        TimePoint gone_since{};
        TimePoint heard{};
        bool take_over_handled = false;
    };
    bool Ours(const Entry& entry) const { return !m_shop.empty() && entry.shop == m_shop; }
    bool DoneByOthers(CounterRole role, const Entry& gone) const;
    void LoseKey(const std::string& key, TimePoint now);

    const std::chrono::milliseconds m_take_over_after;
    const std::chrono::milliseconds m_silent_after;
    mutable std::mutex m_mutex;
    std::string m_shop;
    TimePoint m_signed_in{};
    CounterRoles m_own;
    // Network key of each announcement → the counter's name.
    std::map<std::string, std::string> m_keys;
    std::map<std::string, Entry> m_entries;
};

bool Does(const CounterRoles& roles, CounterRole role);
