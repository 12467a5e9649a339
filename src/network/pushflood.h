#pragma once
#include <cstddef>
#include <deque>

// Bounds what the push link can make the client do: a frame costs a journal
// row, a detail fetch and up to 30 minutes of retries, and the link is plain
// TCP. At most `limit` orders the client does not know yet are taken in any
// `window_ms`; the rest are dropped. Not thread-safe: the receive worker owns it.
class PushFlood {
public:
    explicit PushFlood(std::size_t limit = 200, long long window_ms = 60 * 1000)
        : m_limit(limit), m_window_ms(window_ms) {}

    // Whether an unknown order pushed at `now_ms` (a monotonic clock) is taken.
    bool Admit(long long now_ms);
    // True once for each run of dropped pushes, so the log gets one line per flood.
    bool FirstDropOfFlood() const { return m_dropped == 1; }

private:
    std::size_t m_limit;
    long long m_window_ms;
    std::deque<long long> m_taken;
    std::size_t m_dropped = 0;
};
