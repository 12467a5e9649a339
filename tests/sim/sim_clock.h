#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "print/engine/printengine_ports.h"

// Time that moves only when the day says; `TrueMs` is the real time, the
// wall clock may be set wrong.
class SimClock : public EngineClock {
public:
    TimePoint Now() override { return At(m_true_ms); }
    std::int64_t WallMs() override { return m_true_ms + m_wall_offset_ms; }
    std::int64_t TrueMs() const { return m_true_ms; }
    void AdvanceTo(std::int64_t true_ms) { m_true_ms = std::max(m_true_ms, true_ms); }
    void ShiftWall(std::int64_t by_ms) { m_wall_offset_ms += by_ms; }
    static TimePoint At(std::int64_t ms) { return TimePoint(std::chrono::milliseconds(ms)); }
    static std::int64_t Ms(TimePoint when) {
        if (when == TimePoint::max()) return INT64_MAX;
        return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    }

private:
    std::int64_t m_true_ms = 3'600'000;
    std::int64_t m_wall_offset_ms = 1'800'000'000'000;
};
