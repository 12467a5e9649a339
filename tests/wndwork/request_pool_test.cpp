// The request pool hands every answer back through its post-back function and
// applies it on the thread that finishes it, once, never for a window gone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "ui_thread_stand_in.h"
#include "ui/async/requestpool.h"

namespace {

using namespace std::chrono_literals;

class RequestPoolTest : public ::testing::Test {
protected:
    RequestPool::Window Window(int n) { return &m_windows[n]; }

    bool Alive(RequestPool::Window window) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed.count(window) == 0;
    }
    void Close(RequestPool::Window window) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed.insert(window);
    }
    // Runs posted answers until `count` have been finished (bounded).
    void FinishPosted(int count) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (m_finished < count && std::chrono::steady_clock::now() < deadline) m_finished += m_ui.RunPosted(50ms);
    }

    int m_windows[3] = {};
    std::mutex m_mutex;
    std::set<RequestPool::Window> m_closed;
    PostedQueue m_ui;
    int m_finished = 0;
    RequestPool m_pool{[this](RequestPool::Window, RequestPool::Ticket ticket) {
                           m_ui.Post([this, ticket] { m_pool.Finish(ticket); });
                       },
                       [this](RequestPool::Window window) { return Alive(window); }};
};

TEST_F(RequestPoolTest, AnswersApplyOnlyOnTheFinishingThreadOnceEach) {
    constexpr int kRequests = 200;
    const std::thread::id ui = std::this_thread::get_id();
    std::atomic<int> applied{0};
    std::atomic<int> elsewhere{0};
    for (int i = 0; i < kRequests; ++i) {
        m_pool.Start(Window(i % 2), [&]() -> RequestPool::Apply {
            return [&] {
                ++applied;
                if (std::this_thread::get_id() != ui) ++elsewhere;
            };
        });
    }
    FinishPosted(kRequests);
    EXPECT_EQ(applied, kRequests);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(m_pool.Pending(Window(0)), 0);
    EXPECT_TRUE(m_pool.Idle());
    // A ticket finished twice applies nothing the second time.
    m_pool.Finish(1);
    EXPECT_EQ(applied, kRequests);
}

TEST_F(RequestPoolTest, AnAnswerForAWindowClosedMeanwhileIsDropped) {
    Gate gate;
    bool applied = false;
    m_pool.Start(Window(0), [&]() -> RequestPool::Apply {
        gate.Pass();
        return [&] { applied = true; };
    });
    EXPECT_EQ(m_pool.Pending(Window(0)), 1);
    Close(Window(0));
    gate.Open();
    ASSERT_TRUE(m_pool.WaitAll(5s));
    EXPECT_TRUE(m_pool.Idle()) << "the closed window's answer is not waited for";
    m_ui.RunPosted(0ms);
    EXPECT_FALSE(applied);
}

// A request that hangs holds one worker: the others keep answering, and an
// exit waits for it only until its deadline.
TEST_F(RequestPoolTest, AHangingRequestHoldsOneWorkerAndTheExitOnlyUntilItsDeadline) {
    Gate gate;
    m_pool.Start(Window(0), [&]() -> RequestPool::Apply {
        gate.Pass();
        return nullptr;
    });
    std::atomic<int> applied{0};
    for (int i = 0; i < 10; ++i) {
        m_pool.Start(Window(1), [&]() -> RequestPool::Apply { return [&] { ++applied; }; });
    }
    FinishPosted(10);
    EXPECT_EQ(applied, 10);
    EXPECT_FALSE(m_pool.WaitAll(50ms));
    gate.Open();
    EXPECT_TRUE(m_pool.WaitAll(5s));
    // The pool takes requests again after its workers were ended.
    m_pool.Start(Window(1), [&]() -> RequestPool::Apply { return [&] { ++applied; }; });
    FinishPosted(12);
    EXPECT_EQ(applied, 11);
}

// A rush of background fetches from a slow server: the cashier's click is
// taken ahead of them and finds a worker free, and background work never
// holds every worker.
TEST_F(RequestPoolTest, TheCashiersRequestGoesAheadOfABacklogOfBackgroundFetches) {
    Gate slow_server;
    // A failed check must not leave the workers stuck for the pool's exit.
    struct OpenOnExit {
        Gate& gate;
        ~OpenOnExit() { gate.Open(); }
    } open_on_exit{slow_server};
    std::atomic<int> running{0};
    std::atomic<int> most_running{0};
    std::atomic<int> background_applied{0};
    for (int i = 0; i < 20; ++i) {
        m_pool.Start(Window(0), [&]() -> RequestPool::Apply {
            int now = ++running;
            for (int seen = most_running; now > seen && !most_running.compare_exchange_weak(seen, now);) {}
            slow_server.Pass();
            --running;
            return [&] { ++background_applied; };
        }, RequestPool::Lane::kBackground);
    }
    // The slow server holds every worker background work may have.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (running < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_EQ(running, 3);
    bool click_applied = false;
    m_pool.Start(Window(0), [&]() -> RequestPool::Apply { return [&] { click_applied = true; }; });
    FinishPosted(1);
    EXPECT_TRUE(click_applied) << "the click waited behind the background fetches";
    EXPECT_EQ(background_applied, 0);
    slow_server.Open();
    FinishPosted(21);
    EXPECT_EQ(background_applied, 20);
    EXPECT_EQ(most_running, 3) << "the last of four workers is the cashier's";
}

}  // namespace
