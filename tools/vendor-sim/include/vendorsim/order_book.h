#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vendorsim/order.h"

namespace vendorsim {

// The outcome of an order action: errmsg tells why it was refused.
struct ActionResult {
    bool ok = false;
    std::string errmsg;
};

// The shop's goods categories and orders. Safe for use from several threads;
// every read returns a copy.
class OrderBook {
public:
    // Filled with the demo shop: categories and orders in all seven states.
    OrderBook();

    std::vector<GoodsType> GoodsTypes() const;
    void SetGoodsTypes(std::vector<GoodsType> types);

    std::optional<Order> Find(const std::string& id) const;
    // The orders of one list, newest first, as the list paths page them.
    std::vector<Order> List(OrderState state) const;
    std::size_t Count(OrderState state) const;

    // Adds the order, or replaces the one with the same "id" in its place.
    void Put(Order order);
    // A newly placed order of the demo shop, in state kOpen, added and returned.
    Order CreateNewOrder();
    // New orders from now on take the ids first, first + 1, ... (their order
    // numbers the date and the id), instead of following the demo shop's.
    void NumberNewOrdersFrom(long long first);
    // Removes every order (the categories stay).
    void Clear();

    // The five actions, refused for unknown ids and orders in another state.
    ActionResult Confirm(const std::string& id);
    ActionResult Succeed(const std::string& id);
    ActionResult Fail(const std::string& id, const std::string& failed_reason);
    ActionResult AgreeRefund(const std::string& id);
    ActionResult DisagreeRefund(const std::string& id);

    // What customers and the platform do: a refund request on a taken order
    // (it moves to the refund list, waiting for the shop), and a cancellation
    // of an order not yet finished (to the cancelled list), by the customer or
    // by the platform.
    ActionResult RequestRefund(const std::string& id);
    enum class CancelledBy { kCustomer, kPlatform };
    ActionResult Cancel(const std::string& id, CancelledBy by);

private:
    // Runs `act` on the order `id` under the lock; an unknown id is refused.
    ActionResult Act(const std::string& id, const std::function<ActionResult(Order&)>& act);

    mutable std::mutex m_mutex;
    std::vector<GoodsType> m_goods_types;
    std::vector<Order> m_orders;  // oldest first
    int m_next_serial = 1;
    long long m_next_number = 0;  // 0: numbered by the serial
};

}  // namespace vendorsim
