#include "vendorsim/day_totals.h"

#include <cstdio>
#include <ctime>
#include <sstream>

namespace vendorsim {
namespace {

std::string Money(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount + 1e-9);
    return text;
}

const OrderState kStates[] = {OrderState::kOpen,   OrderState::kConfirmed, OrderState::kDelivery,
                              OrderState::kSucceeded, OrderState::kFailed, OrderState::kCancelled,
                              OrderState::kRefund};

void MoveTo(Order& order, OrderState state) {
    order.state = state;
    order.text["order_status"] = StatusText(state);
}

}  // namespace

std::string PlatformToday() {
    const std::time_t now = std::time(nullptr) + 8 * 3600;
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

std::string DayTotals(const OrderBook& book, const std::string& day) {
    int orders = 0, refunds = 0, cancelled = 0, delivery = 0, pickup = 0;
    double takings = 0, refunded = 0, cancelled_amount = 0;
    std::ostringstream states;
    for (OrderState state : kStates) {
        int count = 0;
        double sum = 0;
        for (const Order& order : book.List(state)) {
            if (order.Text("order_date").rfind(day, 0) != 0) continue;
            ++count;
            sum += order.price;
            if (order.Text("refund_status") == "2") {
                ++refunds;
                refunded += order.price;
            }
            if (state == OrderState::kCancelled) {
                ++cancelled;
                cancelled_amount += order.price;
            }
            ++(order.Text("is_selftake") == "1" ? pickup : delivery);
        }
        orders += count;
        takings += sum;
        states << "state " << StatusText(state) << " orders=" << count << " takings=" << Money(sum) << '\n';
    }
    std::ostringstream out;
    out << "totals day=" << day << " orders=" << orders << " takings=" << Money(takings) << '\n'
        << states.str() << "refunds agreed=" << refunds << " amount=" << Money(refunded) << '\n'
        << "cancelled=" << cancelled << " amount=" << Money(cancelled_amount) << '\n'
        << "delivery=" << delivery << " pickup=" << pickup << '\n';
    return out.str();
}

std::vector<Order> PlaceMixedDay(OrderBook& book, int count) {
    static const OrderState kTurns[] = {OrderState::kSucceeded, OrderState::kSucceeded, OrderState::kConfirmed,
                                        OrderState::kDelivery,  OrderState::kOpen,      OrderState::kFailed};
    const std::string today = PlatformToday();
    std::vector<Order> placed;
    for (int i = 0; i < count; ++i) {
        Order order = book.CreateNewOrder();
        const int minutes = 10 * 60 + i * (12 * 60) / (count > 0 ? count : 1);
        char when[32];
        std::snprintf(when, sizeof when, "%s %02d:%02d:00", today.c_str(), minutes / 60, minutes % 60);
        order.text["order_date"] = when;
        if (i < 2) {
            MoveTo(order, OrderState::kFailed);
            order.text["is_refund"] = "1";
            order.text["refund_status"] = "2";
            order.text["need_to_refund"] = "0";
        } else if (i == 2) {
            MoveTo(order, OrderState::kCancelled);
        } else if (i == 3) {
            MoveTo(order, OrderState::kRefund);
            order.text["is_refund"] = "1";
            order.text["refund_status"] = "1";
        } else {
            MoveTo(order, kTurns[(i - 4) % 6]);
        }
        book.Put(order);
        placed.push_back(order);
    }
    return placed;
}

}  // namespace vendorsim
