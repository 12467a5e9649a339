#include "vendorsim/order_book.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

#include "demo_shop.h"

namespace vendorsim {
namespace {

const char* const kUnknownOrder = "订单不存在";
const char* const kWrongState = "订单当前状态不能执行该操作";

// Changes state and status text together, so that lists chosen by state and the written
// order_status agree.
void MoveTo(Order& order, OrderState state) {
    order.state = state;
    order.text["order_status"] = StatusText(state);
}

// Order* or const Order* into the orders, nullptr when no order has this id.
template <typename Orders>
auto FindIn(Orders& orders, const std::string& id) -> decltype(&*orders.begin()) {
    auto it = std::find_if(orders.begin(), orders.end(), [&](const Order& order) { return order.Text("id") == id; });
    return it == orders.end() ? nullptr : &*it;
}

// Gives a new order its own id and order number, keeping the date the number starts with.
void Renumber(Order& order, long long number) {
    const std::string id = std::to_string(number);
    order.text["order_no"] = order.Text("order_no").substr(0, 8) + id;
    order.text["id"] = id;
    for (OrderItem& item : order.order_item) item.order_item_id = id;
}

// New orders' serials are unique in the process, across books: a client that
// keeps for its whole run what it took in (as tests with several simulators
// in one process meet it) takes each new order as new. The first book of a
// process numbers its orders as it always did.
int TakeProcessSerial(int at_least) {
    static std::atomic<int> last{0};
    int taken = last.load();
    int next;
    do {
        next = std::max(taken + 1, at_least);
    } while (!last.compare_exchange_weak(taken, next));
    return next;
}

// The id and number a serial gives, the date the number starts with kept.
void GiveSerial(Order& order, int serial) {
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%06d", serial);
    order.text["order_no"] = order.Text("order_no").substr(0, 8) + digits;
    const std::string id = std::to_string(100000 + serial);
    order.text["id"] = id;
    for (OrderItem& item : order.order_item) item.order_item_id = id;
}

bool OneOf(OrderState state, std::initializer_list<OrderState> allowed) {
    return std::find(allowed.begin(), allowed.end(), state) != allowed.end();
}

}  // namespace

OrderBook::OrderBook() : m_goods_types(DemoGoodsTypes()), m_orders(DemoOrders()) {
    // Serials go on after the demo orders: with 10 of them, the first new order gets 11.
    m_next_serial = static_cast<int>(m_orders.size()) + 1;
}

std::vector<GoodsType> OrderBook::GoodsTypes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_goods_types;
}

void OrderBook::SetGoodsTypes(std::vector<GoodsType> types) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_goods_types = std::move(types);
}

std::optional<Order> OrderBook::Find(const std::string& id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Order* order = FindIn(m_orders, id);
    if (order == nullptr) {
        return std::nullopt;
    }
    return *order;
}

std::vector<Order> OrderBook::List(OrderState state) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Order> list;
    // New orders are appended, so walking backwards lists the latest added first.
    for (auto it = m_orders.rbegin(); it != m_orders.rend(); ++it) {
        if (it->state == state) {
            list.push_back(*it);
        }
    }
    return list;
}

std::size_t OrderBook::Count(OrderState state) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_orders.begin(), m_orders.end(), [&](const Order& order) { return order.state == state; }));
}

void OrderBook::Put(Order order) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A known id is replaced in place and keeps its position in the lists. Orders without an id
    // share the key "" and so replace one another.
    if (Order* existing = FindIn(m_orders, order.Text("id"))) {
        *existing = std::move(order);
    } else {
        m_orders.push_back(std::move(order));
    }
}

Order OrderBook::CreateNewOrder() {
    // Order times are the platform's clock, China Standard Time.
    const std::time_t now = std::time(nullptr) + 8 * 3600;
    std::tm local{};
    gmtime_r(&now, &local);
    std::lock_guard<std::mutex> lock(m_mutex);
    Order order;
    do {
        const int serial = m_next_serial++;
        order = DemoNewOrder(serial, local);
        const int unique = TakeProcessSerial(serial);
        if (unique != serial) GiveSerial(order, unique);
        if (m_next_number > 0) Renumber(order, m_next_number++);
    } while (FindIn(m_orders, order.Text("id")) != nullptr);
    m_orders.push_back(order);
    return order;
}

void OrderBook::NumberNewOrdersFrom(long long first) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_next_number = first;
}

void OrderBook::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_next_serial is not reset, so orders created afterwards continue the numbering.
    m_orders.clear();
}

ActionResult OrderBook::Act(const std::string& id, const std::function<ActionResult(Order&)>& act) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Order* order = FindIn(m_orders, id);
    if (order == nullptr) return {false, kUnknownOrder};
    return act(*order);
}

ActionResult OrderBook::Confirm(const std::string& id) {
    return Act(id, [&](Order& order) -> ActionResult {
        if (order.state != OrderState::kOpen) {
            return {false, kWrongState};
        }
        MoveTo(order, OrderState::kConfirmed);
        return {true, ""};
    });
}

ActionResult OrderBook::Succeed(const std::string& id) {
    return Act(id, [&](Order& order) -> ActionResult {
        if (!OneOf(order.state, {OrderState::kConfirmed, OrderState::kDelivery})) {
            return {false, kWrongState};
        }
        MoveTo(order, OrderState::kSucceeded);
        return {true, ""};
    });
}

ActionResult OrderBook::Fail(const std::string& id, const std::string& failed_reason) {
    return Act(id, [&](Order& order) -> ActionResult {
        if (!OneOf(order.state, {OrderState::kOpen, OrderState::kConfirmed, OrderState::kDelivery})) {
            return {false, kWrongState};
        }
        MoveTo(order, OrderState::kFailed);
        order.text["failed_reason"] = failed_reason;
        return {true, ""};
    });
}

ActionResult OrderBook::AgreeRefund(const std::string& id) {
    return Act(id, [&](Order& order) -> ActionResult {
        const std::string refund_status = order.Text("refund_status");
        if (order.state != OrderState::kRefund || (refund_status != "1" && refund_status != "5")) {
            return {false, kWrongState};
        }
        MoveTo(order, OrderState::kFailed);
        order.text["refund_status"] = "2";
        order.text["need_to_refund"] = "0";
        return {true, ""};
    });
}

ActionResult OrderBook::DisagreeRefund(const std::string& id) {
    return Act(id, [&](Order& order) -> ActionResult {
        // A repeated request ("5") is up to the vendor's staff, not the shop.
        if (order.state != OrderState::kRefund || order.Text("refund_status") != "1") {
            return {false, kWrongState};
        }
        order.text["refund_status"] = "3";
        order.text["need_to_refund"] = "0";
        return {true, ""};
    });
}

ActionResult OrderBook::RequestRefund(const std::string& id) {
    return Act(id, [&](Order& order) -> ActionResult {
        if (!OneOf(order.state, {OrderState::kConfirmed, OrderState::kDelivery, OrderState::kSucceeded})) {
            return {false, kWrongState};
        }
        MoveTo(order, OrderState::kRefund);
        char now[20];
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        std::strftime(now, sizeof(now), "%Y-%m-%d %H:%M:%S", &local);
        order.text["is_refund"] = "1";
        order.text["refund_status"] = "1";
        order.text["need_to_refund"] = "1";
        order.text["refund_time"] = now;
        order.text["refund_reason"] = "顾客申请退款";
        return {true, ""};
    });
}

ActionResult OrderBook::Cancel(const std::string& id, CancelledBy by) {
    return Act(id, [&](Order& order) -> ActionResult {
        if (!OneOf(order.state, {OrderState::kOpen, OrderState::kConfirmed, OrderState::kDelivery})) {
            return {false, kWrongState};
        }
        MoveTo(order, OrderState::kCancelled);
        order.text["cancel_reason"] = by == CancelledBy::kCustomer ? "顾客取消订单" : "平台取消订单";
        return {true, ""};
    });
}

}  // namespace vendorsim
