#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <string>

// Order ids whose details the vendor refused (it has no such order for this
// shop): a forged push costs one fetch, not half an hour of retries. Kept for
// the vendor's day, at most `limit` of them, the oldest forgotten first. Not
// thread-safe.
class RefusedOrders {
public:
    explicit RefusedOrders(std::size_t limit = 10000) : m_limit(limit) {}

    // `wall_ms`: ms since 1970; the day is the vendor's (China Standard Time).
    void Add(const std::string& order_id, std::int64_t wall_ms);
    bool Has(const std::string& order_id, std::int64_t wall_ms);

private:
    void ForgetOtherDays(std::int64_t wall_ms);

    std::size_t m_limit;
    std::int64_t m_day = 0;
    std::deque<std::string> m_order;
    std::set<std::string> m_ids;
};
