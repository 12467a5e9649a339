/*
 * Writes what is announced into a Shared state instead of onto a network; whoever passed that
 * state in can keep it and read it after the fake is gone, taking its mutex first.
 */
#pragma once
// The shop's network as a test plays it: announcements arrive and go when told.
#include <memory>
#include <mutex>
#include <string>

#include "platform/os/service_discovery.h"

class FakeDiscovery : public qv::os::ServiceDiscovery {
public:
    struct Shared {
        std::mutex mutex;
        Handlers handlers;
        bool announced = false;
        std::string name;
        qv::os::ServiceTxt txt;
        int announcements = 0;
    };

    explicit FakeDiscovery(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    void Announce(const std::string& name, const qv::os::ServiceTxt& txt) override {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->announced = true;
        m_shared->name = name;
        m_shared->txt = txt;
        ++m_shared->announcements;
    }
    // Only the flag is cleared: the last name, txt and count of announcements stay readable after
    // a withdrawal.
    void Withdraw() override {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->announced = false;
    }

private:
    std::shared_ptr<Shared> m_shared;
};
