/*
 * Keeps the same ids twice, in a set for look-up and in a queue for age; both public calls first
 * empty the two when the day has changed.
 */
#include "print/engine/refusedorders.h"

namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
constexpr std::int64_t kVendorUtcOffsetMs = 8LL * 3600 * 1000;

}  // namespace

void RefusedOrders::ForgetOtherDays(std::int64_t wall_ms) {
    // Shifted by eight hours, 16:00 UTC already falls on the next day: 57600000 + 28800000 =
    // 86400000, which is day 1.
    const std::int64_t day = (wall_ms + kVendorUtcOffsetMs) / kDayMs;
    if (day == m_day) return;
    m_day = day;
    m_order.clear();
    m_ids.clear();
}

void RefusedOrders::Add(const std::string& order_id, std::int64_t wall_ms) {
    ForgetOtherDays(wall_ms);
    if (!m_ids.insert(order_id).second) return;
    m_order.push_back(order_id);
    if (m_order.size() <= m_limit) return;
    m_ids.erase(m_order.front());
    m_order.pop_front();
}

bool RefusedOrders::Has(const std::string& order_id, std::int64_t wall_ms) {
    ForgetOtherDays(wall_ms);
    return m_ids.count(order_id) != 0;
}
