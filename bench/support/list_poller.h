#pragma once
// The once-a-second polling model a push link is compared with.
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vendorsim/vendor_sim.h"

// Fetches the whole new-order list every second with the client's own
// signed requests, and hands each order it has not seen before, oldest
// first, to the dispatcher the way a push would (a frame on the push link,
// a fraction of a millisecond on loopback), so found orders take the same
// fetch and print path as pushed ones.
class ListPoller {
public:
    // Takes the orders listed now as seen, then polls at `first` and every
    // second after it until destroyed.
    ListPoller(vendorsim::VendorSim& sim, std::chrono::steady_clock::time_point first);
    ~ListPoller();
    ListPoller(const ListPoller&) = delete;
    ListPoller& operator=(const ListPoller&) = delete;

    // Polls made so far.
    int Polls() const { return m_polls; }

private:
    void Run(std::chrono::steady_clock::time_point next);
    // The orders listed now, oldest first.
    std::vector<std::pair<std::string, std::string>> Listed();
    void Poll();

    vendorsim::VendorSim& m_sim;
    std::set<std::string> m_seen;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_polls{0};
    std::thread m_thread;
};
