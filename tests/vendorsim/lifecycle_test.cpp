/*
 * Calls the simulated server from several threads and stops it while an answer is pending, to
 * check that parallel calls take effect once and that stopping does not wait for delayed answers.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "sim_fixture.h"

namespace {

using vendorsim::OrderState;

using LifecycleTest = VendorSimTest;

TEST_F(LifecycleTest, CallsFromSeveralThreadsAtOnceEachTakeEffectOnce) {
    const std::vector<vendorsim::Order> open = sim.book().List(OrderState::kOpen);
    ASSERT_GE(open.size(), 20u);
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Thread t takes orders t, t + 4, t + 8 and so on, so the four threads share out the
            // first 20 without overlap. Two calls for each order make the 40 requests counted
            // below.
            for (int i = t; i < 20; i += 4) {
                const std::string url = sim.base_url() + "/waimaiorder/orderconfirm";
                const HttpReply confirm = Post("/waimaiorder/orderconfirm",
                                               SignedOrderCall({{"id", open[i].Text("id")}}, url));
                const HttpReply list = Post("/waimaiorder/getconfirmedlist",
                                            SignedOrderCall({{"page", "1"}}, sim.base_url() + "/waimaiorder/getconfirmedlist"));
                if (confirm.ok && confirm.body.find(R"("errcode":0)") != std::string::npos && list.ok) ++accepted;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(accepted.load(), 20);
    EXPECT_EQ(sim.book().Count(OrderState::kOpen), open.size() - 20);
    EXPECT_EQ(sim.requests().Size(), 40u);
}

TEST_F(LifecycleTest, StopEndsAnswersStillWaitingOnTheirDelay) {
    vendorsim::Fault slow;
    slow.delay = std::chrono::seconds(30);
    sim.faults().Set("/login/login", slow);
    HttpReply reply;
    std::thread caller([&] { reply = Post("/login/login", SignedLogin()); });
    ASSERT_TRUE(sim.requests().WaitFor(1, std::chrono::seconds(5)));

    // Stop comes before join: the caller is blocked on the 30 s delay and returns early because
    // its connection is closed.
    sim.Stop();
    caller.join();

    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error.find("no answer"), std::string::npos) << "closed, not timed out: " << reply.error;
}

}  // namespace
