// A rush of new orders from a slow server, then a click: how long the click
// waits for its answer. 20 new-order fetches and then one list fetch, each
// answered by a server that takes 2 s, through the window request pool's
// four workers; the click is timed from its start until its answer is
// applied on the (stand-in) UI thread. Once with the fetches in the
// background lane as the client runs them, once with every request in one
// first-come queue.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "ui/async/requestpool.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kNewOrders = 20;
constexpr auto kAnswerTime = 2s;

// The UI thread's message queue.
class Posted {
public:
    void Post(std::function<void()> message) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(std::move(message));
        }
        m_posted.notify_all();
    }
    void RunUntil(const bool& done) {
        while (!done) {
            std::function<void()> message;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_posted.wait(lock, [this] { return !m_messages.empty(); });
                message = std::move(m_messages.front());
                m_messages.pop_front();
            }
            message();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_messages;
};

double ClickSeconds(RequestPool::Lane new_order_lane) {
    Posted ui;
    int window = 0;
    RequestPool* pool_ptr = nullptr;
    RequestPool pool([&](RequestPool::Window, RequestPool::Ticket ticket) {
                         ui.Post([&pool_ptr, ticket] { pool_ptr->Finish(ticket); });
                     },
                     [](RequestPool::Window) { return true; });
    pool_ptr = &pool;
    auto slow_fetch = []() -> RequestPool::Apply {
        std::this_thread::sleep_for(kAnswerTime);
        return [] {};
    };
    for (int i = 0; i < kNewOrders; ++i) pool.Start(&window, slow_fetch, new_order_lane);
    bool clicked = false;
    const Clock::time_point click = Clock::now();
    Clock::time_point applied;
    pool.Start(&window, [&]() -> RequestPool::Apply {
        std::this_thread::sleep_for(kAnswerTime);
        return [&] {
            applied = Clock::now();
            clicked = true;
        };
    });
    ui.RunUntil(clicked);
    pool.WaitAll(std::chrono::minutes(2));
    return std::chrono::duration<double>(applied - click).count();
}

}  // namespace

int main() {
    std::printf("%d new-order fetches then a list click, server answer time %lld s, 4 workers\n", kNewOrders,
                static_cast<long long>(kAnswerTime.count()));
    std::printf("click answered after %.2f s with the fetches in the background lane\n",
                ClickSeconds(RequestPool::Lane::kBackground));
    std::printf("click answered after %.2f s with one first-come queue\n", ClickSeconds(RequestPool::Lane::kCashier));
    return 0;
}
