#pragma once
// Announcing this copy on the shop's network and finding the other copies
// there (DNS-SD over multicast DNS).
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace qv::os {

using ServiceTxt = std::map<std::string, std::string>;

// One announcement of another host (or another copy on this host).
struct FoundService {
    // Tells this announcement apart from the same service seen on another
    // network interface; a loss names it.
    std::string key;
    std::string name;
    // The address it was resolved at: who made it, as far as the network says.
    std::string address;
    ServiceTxt txt;
};

class ServiceDiscovery {
public:
    struct Handlers {
        // Called again when a service's TXT changes.
        std::function<void(const FoundService&)> found;
        std::function<void(const std::string& key)> lost;
    };
    virtual ~ServiceDiscovery() = default;
    // Announces this copy as `name` (changed when another host holds it); a
    // later call only replaces the TXT.
    virtual void Announce(const std::string& name, const ServiceTxt& txt) = 0;
    virtual void Withdraw() = 0;
};

// Announces and browses `type` (e.g. "_x._tcp") through the desktop's mDNS
// daemon. The handlers run on the daemon client's own thread and must not
// block. Null, with the reason in `error`, when no daemon answers.
std::unique_ptr<ServiceDiscovery> OpenDesktopDiscovery(const std::string& type, ServiceDiscovery::Handlers handlers,
                                                       std::string& error);

// The machine's host name, for naming this copy on the network.
std::string HostName();

}  // namespace qv::os
