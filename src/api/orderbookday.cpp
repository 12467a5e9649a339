#include "api/orderbookday.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

std::string Format(const std::tm& tm) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

bool Digits(const std::string& text, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

std::int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string LocalDay(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return Format(tm);
}

std::string AddDays(const std::string& day, int days) {
    if (DayOfOrderDate(day).empty()) return day;
    std::tm tm{};
    tm.tm_year = std::stoi(day.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(day.substr(5, 2)) - 1;
    // Noon, so that a daylight-saving change never moves the result a day.
    tm.tm_mday = std::stoi(day.substr(8, 2)) + days;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    std::mktime(&tm);
    return Format(tm);
}

std::string DayOfOrderDate(const std::string& order_date) {
    if (!Digits(order_date, 0, 4) || order_date.size() < 10 || order_date[4] != '-' || !Digits(order_date, 5, 2) ||
        order_date[7] != '-' || !Digits(order_date, 8, 2)) {
        return {};
    }
    return order_date.substr(0, 10);
}

std::string LocalClock(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour, tm.tm_min);
    return text;
}
