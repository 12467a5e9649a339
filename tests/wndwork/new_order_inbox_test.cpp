// New orders put by several workers while the window takes them: each is
// taken exactly once, and each put wakes the window.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "wnd/work/neworderinbox.h"

namespace {

TEST(NewOrderInbox, EveryOrderPutByAnyWorkerIsTakenOnceAndWakesTheWindow) {
    constexpr int kWorkers = 4;
    constexpr int kEach = 250;
    std::atomic<int> wakes{0};
    NewOrderInbox inbox([&] { ++wakes; });
    std::atomic<bool> done{false};
    std::multiset<std::string> taken;
    std::thread window([&] {
        while (!done) {
            for (const NewOrderInbox::Order& order : inbox.TakeAll()) taken.insert(order.id + "/" + order.order_no);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i) inbox.Put(std::to_string(w * kEach + i), "N" + std::to_string(i));
        });
    }
    for (std::thread& worker : workers) worker.join();
    done = true;
    window.join();
    for (const NewOrderInbox::Order& order : inbox.TakeAll()) taken.insert(order.id + "/" + order.order_no);
    EXPECT_EQ(taken.size(), static_cast<std::size_t>(kWorkers * kEach));
    EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(), taken.size()) << "taken twice";
    EXPECT_EQ(wakes, kWorkers * kEach);
}

}  // namespace
