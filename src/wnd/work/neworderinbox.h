#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// New orders handed from the dispatcher's workers to the main window: the
// workers put them here and the inbox wakes the window through the post-back
// function; the window takes them all on its own thread. Nothing is lost when
// a wake-up finds the window gone.
class NewOrderInbox {
public:
    struct Order {
        std::string id;
        std::string order_no;
    };

    // `wake` asks the window's thread to call TakeAll; called on a worker.
    explicit NewOrderInbox(std::function<void()> wake) : m_wake(std::move(wake)) {}

    void Put(std::string id, std::string order_no) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_orders.push_back(Order{std::move(id), std::move(order_no)});
        }
        m_wake();
    }

    std::vector<Order> TakeAll() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_orders, {});
    }

private:
    const std::function<void()> m_wake;
    std::mutex m_mutex;
    std::vector<Order> m_orders;
};
