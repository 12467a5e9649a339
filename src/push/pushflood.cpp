#include "push/pushflood.h"

bool PushFlood::Admit(long long now_ms) {
    while (!m_taken.empty() && now_ms - m_taken.front() >= m_window_ms) m_taken.pop_front();
    if (m_taken.size() >= m_limit) {
        ++m_hints_since;
        return false;
    }
    ++m_taken_since;
    m_taken.push_back(now_ms);
    return true;
}

bool PushFlood::Report(long long now_ms, std::size_t& taken, std::size_t& hints) {
    if (m_hints_since == 0 || (m_reported && now_ms - m_reported_ms < m_window_ms)) return false;
    taken = m_taken_since;
    hints = m_hints_since;
    m_taken_since = 0;
    m_hints_since = 0;
    m_reported_ms = now_ms;
    m_reported = true;
    return true;
}
