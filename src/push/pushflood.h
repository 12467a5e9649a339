#pragma once
#include <cstddef>
#include <deque>

// Bounds what the push link can make the client do: a frame costs a journal
// row and a detail fetch, and the link is plain TCP. At most `limit` orders
// the client does not know yet are taken in any `window_ms`; beyond that a
// frame is only a hint that the new-order list has something. Not
// thread-safe: the receive worker owns it.
class PushFlood {
public:
    explicit PushFlood(std::size_t limit = 200, long long window_ms = 60 * 1000)
        : m_limit(limit), m_window_ms(window_ms) {}

    // Whether an unknown order pushed at `now_ms` (a monotonic clock) is
    // taken in; false: it is a hint.
    bool Admit(long long now_ms);
    // At most once a window while hints come: true with the orders taken in
    // and the hints since the last report.
    bool Report(long long now_ms, std::size_t& taken, std::size_t& hints);

private:
    std::size_t m_limit;
    long long m_window_ms;
    std::deque<long long> m_taken;
    std::size_t m_taken_since = 0;
    std::size_t m_hints_since = 0;
    long long m_reported_ms = 0;
    bool m_reported = false;
};
