#pragma once
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

// When the new-order alert rings again: every order nobody has accepted yet
// keeps it ringing, one ring for all of them, until a person acts. The first
// ring of an order is the dispatcher's; this schedules the ones after it.
class AlertSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // An automatic confirmation that has not gone through by then leaves the
    // order to a person.
    static constexpr std::chrono::seconds kConfirmGrace{30};

    // An order taken in as new, rung for once; `confirming`: its automatic
    // confirmation is under way. An order already known keeps its place.
    void Arrived(const std::string& id, bool confirming, Clock::time_point now, std::chrono::seconds repeat);
    // Its automatic confirmation was given up: it rings from now on.
    void ConfirmationGivenUp(const std::string& id, Clock::time_point now);
    // Accepted, failed, opened or its card dismissed: it rings no more.
    void Handled(const std::string& id);

    // Whether a ring is due at `now`; a due ring moves every waiting
    // order's next one `repeat` on, so orders arriving apart share rings.
    bool TakeRing(Clock::time_point now, std::chrono::seconds repeat);

    // Orders that wait for a person at `now`, oldest first.
    std::vector<std::string> Waiting(Clock::time_point now) const;
    bool Knows(const std::string& id) const { return m_orders.count(id) != 0; }
    // Every order it follows, waiting or still within its grace.
    std::set<std::string> Followed() const;

private:
    struct Order {
        unsigned arrival = 0;
        // Until then an automatic confirmation may still take it.
        Clock::time_point grace_until;
        Clock::time_point next_ring;
    };
    std::map<std::string, Order> m_orders;
    unsigned m_arrivals = 0;
};
