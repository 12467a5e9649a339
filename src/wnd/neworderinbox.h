#pragma once
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// New orders handed from the dispatcher's workers to the main window: the
// workers put them here and post a wake-up; the window takes them all on its
// own thread. Nothing is lost when a wake-up finds the window gone.
class NewOrderInbox {
public:
    struct Order {
        std::string id;
        std::string order_no;
    };

    void Put(std::string id, std::string order_no) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_orders.push_back(Order{std::move(id), std::move(order_no)});
    }

    std::vector<Order> TakeAll() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_orders, {});
    }

private:
    std::mutex m_mutex;
    std::vector<Order> m_orders;
};
