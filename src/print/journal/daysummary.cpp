/*
 * Adds up a day's orders in one pass: totals, states, refunds, cancellations, hours and dishes,
 * then ranks the dishes. Refunded and cancelled orders stay in the takings and are also summed on
 * their own. The missing count and the print figures are not filled in here.
 */
#include "print/journal/daysummary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "api/orderstatus.h"

namespace {

constexpr std::size_t kBestSellers = 10;

// Reads the two digits at positions 11 and 12, so '1' and '8' give 1 * 10 + 8 = 18. Text that is
// too short, has no digits there or gives 24 or more yields -1.
int HourOf(const std::string& order_date) {
    // "YYYY-MM-DD HH:..."
    if (order_date.size() < 13 || order_date[11] < '0' || order_date[11] > '9' || order_date[12] < '0' ||
        order_date[12] > '9') {
        return -1;
    }
    const int hour = (order_date[11] - '0') * 10 + (order_date[12] - '0');
    return hour < 24 ? hour : -1;
}

// A state not yet in the list is appended with zeros. The reference holds only until the next
// append, which may move the elements.
DaySummary::State& StateOf(DaySummary& summary, const std::string& status) {
    for (DaySummary::State& state : summary.states) {
        if (state.status == status) return state;
    }
    summary.states.push_back({status, 0, 0});
    return summary.states.back();
}

}  // namespace

std::string SummaryAmount(double amount) {
    char text[32];
    // The nudge away from zero makes halves round up although binary stores them slightly low:
    // 1.005 would print as 1.00, but with 1e-9 added it prints as 1.01.
    std::snprintf(text, sizeof text, "%.2f", amount + (amount >= 0 ? 1e-9 : -1e-9));
    return text;
}

DaySummary SummarizeDay(const std::string& day, const std::vector<DayOrder>& orders) {
    DaySummary summary;
    summary.day = day;
    // Entered up front so that a state without orders still shows, with zeros.
    for (int type = 1; type <= 7; ++type) summary.states.push_back({OrderStatusOfList(type), 0, 0});
    std::map<std::string, double> dishes;
    std::vector<std::string> first_seen;
    for (const DayOrder& day_order : orders) {
        const CWaimaiOrder& order = day_order.order;
        ++summary.orders;
        summary.takings += order.price;
        DaySummary::State& state = StateOf(summary, day_order.status);
        ++state.orders;
        state.takings += order.price;
        if (order.refund_status == "2") {
            ++summary.refunds;
            summary.refunded += order.price;
        }
        if (day_order.status == OrderStatusOfList(6)) {
            ++summary.cancelled;
            summary.cancelled_amount += order.price;
        }
        if (order.is_selftake == "1") {
            ++summary.pickup;
        } else {
            ++summary.delivery;
        }
        const int hour = HourOf(order.order_date);
        // An order whose time can't be read counts in the totals but in no hour.
        if (hour >= 0) ++summary.per_hour[hour];
        for (const CWaimaiOrderItem& item : order.order_item) {
            // Must come before the next line, whose operator[] creates the entry.
            if (dishes.find(item.food_name) == dishes.end()) first_seen.push_back(item.food_name);
            // strtod reads the leading number and gives 0 where there is none.
            dishes[item.food_name] += std::strtod(item.quantity.c_str(), nullptr);
        }
        if (day_order.from_server) {
            ++summary.from_server;
        } else {
            ++summary.from_book;
        }
    }
    // Ties keep the order the dishes first came in, so the list never shuffles.
    for (const std::string& name : first_seen) summary.dishes.push_back({name, dishes[name]});
    std::stable_sort(summary.dishes.begin(), summary.dishes.end(),
                     [](const DaySummary::Dish& a, const DaySummary::Dish& b) { return a.quantity > b.quantity; });
    if (summary.dishes.size() > kBestSellers) summary.dishes.resize(kBestSellers);
    return summary;
}
