/*
 * Reads the alert's numbers from the parameter store, with a default for text that is not wholly a
 * number.
 */
#include "attention/alertsettings.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/params.h"

namespace {

int ReadInRange(const char* key, int fallback, int lowest, int highest) {
    const std::string text = GetParam(key);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // For the repeat, "20s" gives the default 20, while "5" is raised to 10 and "500" lowered to
    // 120.
    if (text.empty() || *end != '\0') return fallback;
    return static_cast<int>(std::clamp<long>(value, lowest, highest));
}

}  // namespace

int AlertVolume() { return ReadInRange("setting_alert_volume", 100, 0, 100); }

std::chrono::seconds AlertRepeat() { return std::chrono::seconds(ReadInRange("setting_alert_repeat", 20, 10, 120)); }
