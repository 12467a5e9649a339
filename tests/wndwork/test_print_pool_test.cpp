// Test prints report through the post-back function and are all joined.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "ui_thread_stand_in.h"
#include "ui/async/testprintpool.h"

namespace {

using namespace std::chrono_literals;

TEST(TestPrintPool, EachOutcomeIsPostedWithItsTicketAndTakenOnce) {
    PostedQueue ui;
    std::set<std::string> outcomes;
    int window = 0;
    TestPrintPool pool([&](TestPrintPool::Window posted_to, unsigned ticket) {
        ui.Post([&, posted_to, ticket] {
            EXPECT_EQ(posted_to, &window);
            outcomes.insert(pool.TakeOutcome(ticket));
            EXPECT_EQ(pool.TakeOutcome(ticket), "") << "handed out once";
        });
    });
    for (int i = 0; i < 20; ++i) pool.Start(&window, [i] { return "printer " + std::to_string(i); });
    pool.WaitAll();
    // Every worker has posted before WaitAll returned.
    ui.RunPosted(0ms);
    EXPECT_EQ(outcomes.size(), 20u);
    EXPECT_EQ(pool.TakeOutcome(999), "");
}

}  // namespace
