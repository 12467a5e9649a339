#pragma once
#include <chrono>

// The alert's settings as the store holds them, read back within their range.
// "setting_alert_volume": 0 to 100 (%), 100 when unset or unreadable.
int AlertVolume();
// "setting_alert_repeat": 10 to 120 (s) between rings of an order nobody accepted, 20 by default.
std::chrono::seconds AlertRepeat();
