#pragma once
// What one copy says about itself on the shop's network, and how it is read
// back from another copy's DNS-SD TXT record.
#include <optional>
#include <string>

#include "platform/os/service_discovery.h"

// The service every signed-in copy announces.
constexpr char kCounterServiceType[] = "_quorvin-pos._tcp";

// The three automatic settings that decide what a copy does by itself.
struct CounterRoles {
    bool receipt = false;  // "setting_is_new_waimai_printer"
    bool kitchen = false;  // "setting_is_new_waimai_chufang_printer"
    bool confirm = false;  // "setting_is_new_waimai_autoconfirm"
    bool operator==(const CounterRoles& other) const {
        return receipt == other.receipt && kitchen == other.kitchen && confirm == other.confirm;
    }
    bool operator!=(const CounterRoles& other) const { return !(*this == other); }
};

struct CounterAnnouncement {
    std::string shop;  // ShopAccountHash of the signed-in account
    std::string pc;
    CounterRoles roles;
    std::string version;
    // Counts the copy's announcements: a copy that stops announcing has left
    // the network even when nothing said goodbye (power cut, cable pulled).
    unsigned beat = 0;
};

// Names the shop without giving the account away: the same account gives the
// same text on every copy, and the text does not lead back to the account.
std::string ShopAccountHash(const std::string& account);

qv::os::ServiceTxt CounterTxt(const CounterAnnouncement& announcement);
// Nothing when a field is missing or malformed: anyone on the network can
// announce this service.
std::optional<CounterAnnouncement> ReadCounterTxt(const qv::os::ServiceTxt& txt);
