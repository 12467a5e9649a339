#pragma once
#include <cstdlib>
#include <ctime>
#include <string>

// The shop's day is the platform's (China Standard Time), as at a counter in
// China, for as long as this lives; the zone before is restored after.
class PlatformTimeZone {
public:
    PlatformTimeZone() {
        const char* zone = std::getenv("TZ");
        m_had = zone != nullptr;
        m_zone = zone ? zone : "";
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    ~PlatformTimeZone() {
        if (m_had) {
            setenv("TZ", m_zone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    PlatformTimeZone(const PlatformTimeZone&) = delete;
    PlatformTimeZone& operator=(const PlatformTimeZone&) = delete;

private:
    bool m_had = false;
    std::string m_zone;
};
