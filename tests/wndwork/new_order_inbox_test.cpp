// New orders and their details put by several workers while the window takes
// them: each is taken exactly once, each put wakes the window, and an order's
// details keep the place it arrived in.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ui/async/neworderinbox.h"

namespace {

// What the window saw, by order id.
struct Seen {
    unsigned arrival = 0;
    int arrived = 0;
    int cards = 0;  // detailed or undetailed
    unsigned card_arrival = 0;
    std::string details_no;  // empty: undetailed
};

// Adds to the counts already in seen instead of replacing them, so an order handed out by two
// different calls ends with a count of 2. There is no lock on seen, so two threads must not be in
// here at once.
void Take(NewOrderInbox& inbox, std::map<std::string, Seen>& seen) {
    NewOrderInbox::Taken taken = inbox.TakeAll();
    for (const NewOrderInbox::Order& order : taken.arrived) {
        ++seen[order.id].arrived;
        seen[order.id].arrival = order.arrival;
    }
    for (const NewOrderInbox::Detailed& card : taken.detailed) {
        // operator[] makes an entry if there is none, so a card whose order never came as arrived
        // still shows up, with arrived left at 0.
        Seen& s = seen[card.order.id];
        ++s.cards;
        s.card_arrival = card.order.arrival;
        s.details_no = card.details.order_no;
    }
    // details_no is not touched here and stays empty, which is how the checks tell an undetailed
    // card from a detailed one.
    for (const NewOrderInbox::Order& order : taken.undetailed) {
        ++seen[order.id].cards;
        seen[order.id].card_arrival = order.arrival;
    }
}

TEST(NewOrderInbox, OrdersAndTheirDetailsPutByAnyWorkerAreTakenOnceInTheirPlaceOfArrival) {
    constexpr int kWorkers = 4;
    constexpr int kEach = 250;
    // Atomic because the callback may run on several workers at once.
    std::atomic<int> wakes{0};
    NewOrderInbox inbox([&] { ++wakes; });
    std::atomic<bool> done{false};
    std::map<std::string, Seen> seen;
    // Plays the window: it drains the inbox while the workers are still putting, so an order and
    // its details can fall into different takes.
    std::thread window([&] {
        while (!done) {
            Take(inbox, seen);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i) {
                // Unique across workers: worker 1 at i = 3 makes 1 * 250 + 3 = "253", and all ids
                // together run from 0 to 999.
                const std::string id = std::to_string(w * kEach + i);
                inbox.Put(id, "N" + id);
                CWaimaiOrder details;
                details.id = id;
                details.order_no = "N" + id;
                // Every third order has no details from the print path.
                inbox.PutDetails(id, "N" + id, i % 3 == 0 ? nullptr : &details);
            }
        });
    }
    // The order matters: the workers end first, then the window thread, and the last Take collects
    // what came after that thread's final pass. With both joined, seen can be read here without a
    // lock.
    for (std::thread& worker : workers) worker.join();
    done = true;
    window.join();
    Take(inbox, seen);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kWorkers * kEach));
    std::set<unsigned> arrivals;
    for (const auto& [id, s] : seen) {
        SCOPED_TRACE(id);
        EXPECT_EQ(s.arrived, 1);
        EXPECT_EQ(s.cards, 1);
        EXPECT_EQ(s.card_arrival, s.arrival);
        // The first remainder gets back the worker's own i, which decided whether details were
        // given. Id 253 gives 253 % 250 = 3 and 3 % 3 = 0, so undetailed, while 253 % 3 alone
        // would be 1.
        EXPECT_EQ(s.details_no, std::stoi(id) % kEach % 3 == 0 ? "" : "N" + id);
        arrivals.insert(s.arrival);
    }
    // Together with the lowest place being 1 and the highest 1000, 1000 distinct places mean the
    // numbering has no gaps.
    EXPECT_EQ(arrivals.size(), seen.size()) << "two orders share a place";
    EXPECT_EQ(*arrivals.begin(), 1u);
    EXPECT_EQ(*arrivals.rbegin(), static_cast<unsigned>(kWorkers * kEach));
    // Two puts for each of the 1000 orders make 2000 wakes; wakes merged while the window is busy
    // would give fewer.
    EXPECT_EQ(wakes, 2 * kWorkers * kEach);
}

TEST(NewOrderInbox, DetailsThatComeLateOrTwiceKeepTheFirstPlace) {
    NewOrderInbox inbox([] {});
    inbox.Put("A", "1");
    inbox.Put("B", "2");
    CWaimaiOrder b;
    b.id = "B";
    // B's details come before A's, so a place counted from the details would be 1 instead of 2.
    inbox.PutDetails("B", "2", &b);
    NewOrderInbox::Taken first = inbox.TakeAll();
    ASSERT_EQ(first.arrived.size(), 2u);
    ASSERT_EQ(first.detailed.size(), 1u);
    EXPECT_EQ(first.detailed[0].order.arrival, 2u);

    // A was already taken as arrived in the first round, so its place has to outlast that take.
    inbox.PutDetails("A", "1", nullptr);
    inbox.PutDetails("B", "2", &b);
    NewOrderInbox::Taken second = inbox.TakeAll();
    EXPECT_TRUE(second.arrived.empty());
    EXPECT_TRUE(second.detailed.empty()) << "B's card was already drawn";
    ASSERT_EQ(second.undetailed.size(), 1u);
    EXPECT_EQ(second.undetailed[0].id, "A");
    EXPECT_EQ(second.undetailed[0].arrival, 1u);
}

// The end of an automatic confirmation reaches the card whether it comes
// before or after the details.
TEST(NewOrderInbox, AConfirmationThatEndsBeforeTheDetailsIsAppliedToThem) {
    struct Case {
        const char* name;
        bool before_details;
        bool accepted;
        const char* fetched_status;  // null: no details
        const char* card_status;
        bool card_given_up;
        const char* passed_on;  // what the window is told beside the card
    };
    // An accepted confirmation that ends first turns 未处理 into 已确认 but leaves 已取消 alone. Once
    // applied to the details it is not passed on as well, hence the empty last column.
    const Case cases[] = {
        {"accepted while fetching", true, true, "未处理", "已确认", false, ""},
        {"accepted, cancelled meanwhile", true, true, "已取消", "已取消", false, ""},
        {"given up while fetching", true, false, "未处理", "未处理", true, ""},
        {"given up, no details", true, false, nullptr, "", false, "given up"},
        {"accepted, no details", true, true, nullptr, "", false, "accepted"},
        {"accepted after the card", false, true, "未处理", "未处理", false, "accepted"},
        {"given up after the card", false, false, "未处理", "未处理", false, "given up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewOrderInbox inbox([] {});
        inbox.Put("A", "1");
        if (c.before_details) inbox.PutConfirmation("A", c.accepted);
        CWaimaiOrder details;
        details.id = "A";
        // The empty string only avoids building a string from null; without a fetched status these
        // details are not handed over.
        details.order_status = c.fetched_status ? c.fetched_status : "";
        inbox.PutDetails("A", "1", c.fetched_status ? &details : nullptr);
        if (!c.before_details) inbox.PutConfirmation("A", c.accepted);
        const NewOrderInbox::Taken taken = inbox.TakeAll();
        if (c.fetched_status) {
            ASSERT_EQ(taken.detailed.size(), 1u);
            EXPECT_EQ(taken.detailed[0].details.order_status, c.card_status);
            EXPECT_EQ(taken.detailed[0].confirm_given_up, c.card_given_up);
        } else {
            EXPECT_EQ(taken.undetailed.size(), 1u);
        }
        // Joined into one string so that the count is checked too: an ending passed on twice would
        // read "acceptedaccepted" and one not passed on leaves it empty.
        std::string passed_on;
        for (const NewOrderInbox::ConfirmationEnded& ended : taken.confirmations) {
            EXPECT_EQ(ended.id, "A");
            passed_on += ended.accepted ? "accepted" : "given up";
        }
        EXPECT_EQ(passed_on, c.passed_on);
    }
}

}  // namespace
