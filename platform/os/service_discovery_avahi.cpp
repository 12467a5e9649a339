/*
 * Announces this copy and watches for others through the Avahi daemon, with an event loop on its
 * own thread. When the client reports that it runs, browsing starts and a wanted announcement is
 * published; a newly seen service gets a resolver, whose answers reach the `found` handler, and
 * its removal reaches `lost`. Announce and Withdraw record what is wanted, and Publish brings the
 * daemon in line with it, again after a name collision or once the host's own name is registered
 * anew. Callbacks run with the poll's lock held, so calls from other threads take that lock before
 * touching the shared members.
 */
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <mutex>

#include "platform/os/log_hook.h"
#include "platform/os/service_discovery.h"

namespace qv::os {
namespace {

// Everything below runs on the threaded poll's thread, or under its lock.
class AvahiDiscovery : public ServiceDiscovery {
public:
    AvahiDiscovery(std::string type, Handlers handlers) : m_type(std::move(type)), m_handlers(std::move(handlers)) {}

    // The loop stops first, so no callback meets a freed object; it cannot be stopped from its own
    // thread, so a handler must not destroy this object. Freeing the client also frees the browser
    // and the entry group, and the poll goes last because the client uses it.
    ~AvahiDiscovery() override {
        if (m_poll) avahi_threaded_poll_stop(m_poll);
        for (auto& resolver : m_resolvers) avahi_service_resolver_free(resolver.second);
        if (m_client) avahi_client_free(m_client);
        if (m_poll) avahi_threaded_poll_free(m_poll);
    }

    bool Open(std::string& error) {
        m_poll = avahi_threaded_poll_new();
        if (!m_poll) {
            error = "no event loop";
            return false;
        }
        int code = 0;
        // Creation fails when no daemon runs, as AVAHI_CLIENT_NO_FAIL is not given.
        m_client = avahi_client_new(avahi_threaded_poll_get(m_poll), AVAHI_CLIENT_IGNORE_USER_CONFIG, &OnClientState,
                                    this, &code);
        if (!m_client) {
            error = avahi_strerror(code);
            return false;
        }
        // The client is running once created; browsing starts before the poll does.
        if (avahi_client_get_state(m_client) == AVAHI_CLIENT_S_RUNNING) StartBrowsing();
        if (avahi_threaded_poll_start(m_poll) < 0) {
            error = "event loop did not start";
            return false;
        }
        return true;
    }

    void Announce(const std::string& name, const ServiceTxt& txt) override {
        // Avahi forbids taking this lock on the loop's own thread, so the handlers must not call
        // Announce or Withdraw.
        avahi_threaded_poll_lock(m_poll);
        // The name stays what the daemon settled on; only the TXT follows.
        if (m_name.empty()) m_name = name;
        m_txt = txt;
        // Kept even when the client is not running yet: OnClientState publishes once it is.
        m_announced = true;
        Publish();
        avahi_threaded_poll_unlock(m_poll);
    }

    void Withdraw() override {
        avahi_threaded_poll_lock(m_poll);
        m_announced = false;
        if (m_group) avahi_entry_group_reset(m_group);
        // The reset group is empty, so the next Publish has to add the service, not update it.
        m_published = false;
        avahi_threaded_poll_unlock(m_poll);
    }

private:
    static void OnClientState(AvahiClient* client, AvahiClientState state, void* data) {
        auto* self = static_cast<AvahiDiscovery*>(data);
        switch (state) {
            case AVAHI_CLIENT_S_RUNNING:
                // Called from inside avahi_client_new too, before m_client is set.
                self->m_client = client;
                self->StartBrowsing();
                // Does nothing until Announce was called.
                self->Publish();
                break;
            case AVAHI_CLIENT_S_COLLISION:
            case AVAHI_CLIENT_S_REGISTERING:
                // The host's own name changes: announced again once it runs.
                if (self->m_group) avahi_entry_group_reset(self->m_group);
                self->m_published = false;
                break;
            case AVAHI_CLIENT_FAILURE:
                QV_PLATFORM_LOG("mdns daemon lost: " << avahi_strerror(avahi_client_errno(client)));
                break;
            case AVAHI_CLIENT_CONNECTING:
                break;
        }
    }

    void StartBrowsing() {
        // Open and OnClientState may both get here; the second call finds the browser and returns.
        if (m_browser || !m_client) return;
        m_browser = avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, m_type.c_str(), nullptr,
                                              static_cast<AvahiLookupFlags>(0), &OnBrowse, this);
        if (!m_browser) QV_PLATFORM_LOG("mdns browse failed: " << avahi_strerror(avahi_client_errno(m_client)));
    }

    static std::string Key(AvahiIfIndex interface, AvahiProtocol protocol, const char* name) {
        // "Till" on interface 3 over IPv4 gives "3/0/Till", and on interface 4 "4/0/Till", so
        // losing one leaves the other.
        return std::to_string(interface) + "/" + std::to_string(protocol) + "/" + name;
    }

    static void OnBrowse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                         AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                         AvahiLookupResultFlags flags, void* data) {
        auto* self = static_cast<AvahiDiscovery*>(data);
        if (event == AVAHI_BROWSER_NEW) {
            if (flags & AVAHI_LOOKUP_RESULT_OUR_OWN) return;
            const std::string key = Key(interface, protocol, name);
            if (self->m_resolvers.count(key)) return;
            // Kept while the service is there: it answers again when the TXT changes.
            AvahiServiceResolver* resolver =
                avahi_service_resolver_new(self->m_client, interface, protocol, name, type, domain, AVAHI_PROTO_INET,
                                           static_cast<AvahiLookupFlags>(0), &OnResolved, self);
            if (resolver) self->m_resolvers[key] = resolver;
        } else if (event == AVAHI_BROWSER_REMOVE) {
            const std::string key = Key(interface, protocol, name);
            auto it = self->m_resolvers.find(key);
            // Own announcements and failed resolvers have no entry, so no loss is reported for
            // them.
            if (it == self->m_resolvers.end()) return;
            // Freed before `lost` is called, so no `found` follows for this key unless it appears
            // again. `lost` may also name a key that never resolved.
            avahi_service_resolver_free(it->second);
            self->m_resolvers.erase(it);
            if (self->m_handlers.lost) self->m_handlers.lost(key);
        } else if (event == AVAHI_BROWSER_FAILURE) {
            QV_PLATFORM_LOG("mdns browse failed: " << avahi_strerror(avahi_client_errno(self->m_client)));
        }
    }

    static void OnResolved(AvahiServiceResolver*, AvahiIfIndex interface, AvahiProtocol protocol,
                           AvahiResolverEvent event, const char* name, const char*, const char*, const char*,
                           const AvahiAddress* address, uint16_t, AvahiStringList* txt, AvahiLookupResultFlags,
                           void* data) {
        auto* self = static_cast<AvahiDiscovery*>(data);
        // A failed or timed-out resolve reports nothing; the entry stays until the browser removes
        // it.
        if (event != AVAHI_RESOLVER_FOUND || !self->m_handlers.found) return;
        FoundService found;
        found.key = Key(interface, protocol, name);
        found.name = name;
        char text[AVAHI_ADDRESS_STR_MAX] = {};
        if (address) avahi_address_snprint(text, sizeof text, address);
        found.address = text;
        for (AvahiStringList* item = txt; item; item = avahi_string_list_get_next(item)) {
            char* key = nullptr;
            char* value = nullptr;
            if (avahi_string_list_get_pair(item, &key, &value, nullptr) != 0) continue;
            // A TXT item without "=" has a null value: "a=1" is stored as a with "1", "b" as b
            // with an empty text.
            found.txt[key] = value ? value : "";
            // Avahi allocated both strings for the caller.
            avahi_free(key);
            avahi_free(value);
        }
        self->m_handlers.found(found);
    }

    static void OnGroupState(AvahiEntryGroup*, AvahiEntryGroupState state, void* data) {
        auto* self = static_cast<AvahiDiscovery*>(data);
        if (state == AVAHI_ENTRY_GROUP_COLLISION) {
            // "Till" becomes "Till #2", then "Till #3", until a name is free.
            char* next = avahi_alternative_service_name(self->m_name.c_str());
            QV_PLATFORM_LOG("mdns name " << self->m_name << " taken, announced as " << next);
            self->m_name = next;
            avahi_free(next);
            avahi_entry_group_reset(self->m_group);
            self->m_published = false;
            // The reset group is filled again under the new name. Publish comes here itself on a
            // local collision, so the two may alternate for several names.
            self->Publish();
        } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
            QV_PLATFORM_LOG("mdns announce failed: " << avahi_strerror(avahi_client_errno(self->m_client)));
        }
    }

    // The caller frees the list; an empty map gives null, Avahi's empty list.
    AvahiStringList* TxtList() const {
        AvahiStringList* list = nullptr;
        for (const auto& pair : m_txt) list = avahi_string_list_add_pair(list, pair.first.c_str(), pair.second.c_str());
        return list;
    }

    void Publish() {
        // OnClientState calls again when the client runs, so leaving here loses nothing.
        if (!m_announced || !m_client || avahi_client_get_state(m_client) != AVAHI_CLIENT_S_RUNNING) return;
        if (!m_group) m_group = avahi_entry_group_new(m_client, &OnGroupState, this);
        if (!m_group) {
            QV_PLATFORM_LOG("mdns announce failed: " << avahi_strerror(avahi_client_errno(m_client)));
            return;
        }
        AvahiStringList* txt = TxtList();
        int result;
        if (m_published) {
            // Changes only the TXT, without withdrawing the service, and needs the same name and
            // type it was added with.
            result = avahi_entry_group_update_service_txt_strlst(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                                 static_cast<AvahiPublishFlags>(0), m_name.c_str(),
                                                                 m_type.c_str(), nullptr, txt);
        } else {
            // Nothing listens on the port: the announcement only says who is here.
            result = avahi_entry_group_add_service_strlst(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                          static_cast<AvahiPublishFlags>(0), m_name.c_str(),
                                                          m_type.c_str(), nullptr, nullptr, 9, txt);
            // Nothing is announced before the commit.
            if (result == 0) result = avahi_entry_group_commit(m_group);
        }
        avahi_string_list_free(txt);
        if (result == AVAHI_ERR_COLLISION) {
            OnGroupState(m_group, AVAHI_ENTRY_GROUP_COLLISION, this);
            return;
        }
        if (result < 0) {
            QV_PLATFORM_LOG("mdns announce failed: " << avahi_strerror(result));
            return;
        }
        // Only the daemon's acceptance: a collision on the network can still arrive later through
        // OnGroupState.
        m_published = true;
    }

    const std::string m_type;
    const Handlers m_handlers;
    AvahiThreadedPoll* m_poll = nullptr;
    AvahiClient* m_client = nullptr;
    AvahiServiceBrowser* m_browser = nullptr;
    AvahiEntryGroup* m_group = nullptr;
    std::map<std::string, AvahiServiceResolver*> m_resolvers;
    // What the caller wants; `m_published` is whether the group holds it.
    bool m_announced = false;
    bool m_published = false;
    std::string m_name;
    ServiceTxt m_txt;
};

}  // namespace

std::unique_ptr<ServiceDiscovery> OpenDesktopDiscovery(const std::string& type, ServiceDiscovery::Handlers handlers,
                                                       std::string& error) {
    auto discovery = std::make_unique<AvahiDiscovery>(type, std::move(handlers));
    // The destructor frees whatever Open had made before it failed.
    if (!discovery->Open(error)) return nullptr;
    return discovery;
}

std::string HostName() {
    // The extra zero at the end stays, even if gethostname cuts a long name without ending it.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

}  // namespace qv::os
