/*
 * Counts admissions in a sliding window; refused pushes are not recorded, so they never prolong a
 * flood.
 */
#include "network/pushflood.h"

bool PushFlood::Admit(long long now_ms) {
    while (!m_taken.empty() && now_ms - m_taken.front() >= m_window_ms) m_taken.pop_front();
    if (m_taken.size() >= m_limit) {
        ++m_dropped;
        return false;
    }
    m_dropped = 0;
    m_taken.push_back(now_ms);
    return true;
}
