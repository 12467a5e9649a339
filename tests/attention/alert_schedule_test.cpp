// When an order nobody accepted rings again, played second by second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attention/alertschedule.h"

namespace {

using namespace std::chrono_literals;

// One scripted happening to an order. Rings scans the whole list every second, so events need not
// be sorted by time; those of the same second are applied in list order.
struct Event {
    int at;  // seconds
    enum { kArrived, kArrivedConfirming, kGivenUp, kHandled } what;
    const char* id;
};

// The seconds at which a ring was due, over the first `seconds`.
std::vector<int> Rings(const std::vector<Event>& events, int seconds, std::chrono::seconds repeat = 20s) {
    AlertSchedule schedule;
    // An empty time point is the clock's epoch. All times are counted from it, so nothing here
    // waits on the real clock.
    const AlertSchedule::Clock::time_point start{};
    std::vector<int> rings;
    // Both ends are looked at: a run of 100 seconds makes 101 looks, and a ring due at second 100
    // still counts.
    for (int t = 0; t <= seconds; ++t) {
        const auto now = start + std::chrono::seconds(t);
        for (const Event& event : events) {
            if (event.at != t) continue;
            switch (event.what) {
                case Event::kArrived: schedule.Arrived(event.id, false, now, repeat); break;
                case Event::kArrivedConfirming: schedule.Arrived(event.id, true, now, repeat); break;
                case Event::kGivenUp: schedule.ConfirmationGivenUp(event.id, now); break;
                case Event::kHandled: schedule.Handled(event.id); break;
            }
        }
        // Asked after this second's events, so an order whose confirmation is given up at 12 can
        // ring at 12 and not at 13.
        if (schedule.TakeRing(now, repeat)) rings.push_back(t);
    }
    return rings;
}

TEST(AlertSchedule, RingsAgainUntilSomeoneActs) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<int> rings;
    };
    // A plain order is due one repeat after it arrived. One being confirmed automatically gets 30
    // s first, then the usual beat: 30, 50, 70, 90. An order pushed again at 15 still rings at 20,
    // not at 35, and B arriving at 5 adds no ring at 25.
    const Case cases[] = {
        {"not confirmed automatically: every 20 s after the first ring",
         {{0, Event::kArrived, "A"}},
         {20, 40, 60, 80, 100}},
        {"accepted on its card at 41 s", {{0, Event::kArrived, "A"}, {41, Event::kHandled, "A"}}, {20, 40}},
        {"confirmed automatically in time: the first ring was all", {{0, Event::kArrivedConfirming, "A"}, {3, Event::kHandled, "A"}}, {}},
        {"automatic confirmation still pending after 30 s", {{0, Event::kArrivedConfirming, "A"}}, {30, 50, 70, 90}},
        {"automatic confirmation given up at 12 s: at once, then every 20 s",
         {{0, Event::kArrivedConfirming, "A"}, {12, Event::kGivenUp, "A"}},
         {12, 32, 52, 72, 92}},
        {"a second order shares the first one's rings",
         {{0, Event::kArrived, "A"}, {5, Event::kArrived, "B"}},
         {20, 40, 60, 80, 100}},
        {"the last waiting order handled: silence",
         {{0, Event::kArrived, "A"}, {5, Event::kArrived, "B"}, {30, Event::kHandled, "A"}, {50, Event::kHandled, "B"}},
         {20, 40}},
        {"an order pushed again keeps its place", {{0, Event::kArrived, "A"}, {15, Event::kArrived, "A"}}, {20, 40, 60, 80, 100}},
        {"handled before it ever arrived: nothing to do", {{0, Event::kHandled, "A"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rings(c.events, 100), c.rings);
    }
}

// With a repeat of 45 s the rings fall at 45 and 90; the next one, at 135, lies past the end of
// the run.
TEST(AlertSchedule, TheRepeatFollowsTheSetting) {
    EXPECT_EQ(Rings({{0, Event::kArrived, "A"}}, 100, 45s), (std::vector<int>{45, 90}));
}

// A is being confirmed automatically from second 1. At 10 it has been pending for 9 s and is left
// out; at 31 its 30 s are up, and it is listed between B and C, by arrival and not by when it
// began to wait.
TEST(AlertSchedule, OnlyOrdersLeftToAPersonWait) {
    AlertSchedule schedule;
    const AlertSchedule::Clock::time_point start{};
    schedule.Arrived("B", false, start, 20s);
    schedule.Arrived("A", true, start + 1s, 20s);
    schedule.Arrived("C", false, start + 2s, 20s);
    EXPECT_EQ(schedule.Waiting(start + 10s), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(schedule.Waiting(start + 31s), (std::vector<std::string>{"B", "A", "C"}));
    schedule.Handled("B");
    EXPECT_EQ(schedule.Waiting(start + 31s), (std::vector<std::string>{"A", "C"}));
}

}  // namespace

namespace {

// Looked at a little late each time (a tick every 1.3 s), the rings keep to
// the 20 s beat instead of drifting by the lateness.
TEST(AlertSchedule, RingsKeepTheirBeatWhenLookedAtLate) {
    AlertSchedule schedule;
    const AlertSchedule::Clock::time_point start{};
    schedule.Arrived("A", false, start, std::chrono::seconds(20));
    std::vector<long> rings;
    // Looks fall on multiples of 1.3 s. The ring due at 20 is taken at 20.8, the one due at 40 at
    // 40.3, and the one due at 60 only at 61.1, because the look before it is at 59.8. The next is
    // still due at 80 and taken at 80.6; counted from 61.1 it would come at 81.9.
    for (long ms = 0; ms <= 101000; ms += 1300) {
        if (schedule.TakeRing(start + std::chrono::milliseconds(ms), std::chrono::seconds(20))) rings.push_back(ms / 1000);
    }
    EXPECT_EQ(rings, (std::vector<long>{20, 40, 61, 80, 100}));
}

}  // namespace
