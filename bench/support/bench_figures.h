#pragma once
// Durations and percentiles as the bench reports print them.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

inline double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// -1 for no values, so an empty series cannot pass for a fast one.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * (values.size() - 1) + 0.5)];
}
