#pragma once
#include <cstdint>
#include <string>

// Days of the order book are the shop's calendar days, "YYYY-MM-DD" by the
// local clock, so that they sort as text.

// Milliseconds since 1970 by the wall clock.
std::int64_t WallClockMs();
// The local day that `ms` since 1970 falls on.
std::string LocalDay(std::int64_t ms);
// The local day `days` after `day` (negative: before); `day` itself when it
// is no day.
std::string AddDays(const std::string& day, int days);
// The day an order's "order_date" ("YYYY-MM-DD HH:MM:SS") falls on, or an
// empty text when it names no day.
std::string DayOfOrderDate(const std::string& order_date);
// "HH:MM" of `ms` since 1970 by the local clock.
std::string LocalClock(std::int64_t ms);
