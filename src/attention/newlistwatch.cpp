#include "attention/newlistwatch.h"

#include <ctime>

namespace {

// The vendor's clock, whatever zone this PC is set to.
constexpr std::time_t kVendorUtcOffset = 8 * 3600;
// The server's page size.
constexpr int kPageSize = 20;

}  // namespace

bool VendorTime(const std::string& text, std::time_t& when) {
    std::tm vendor{};
    const char* end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &vendor);
    if (!end || *end != '\0') return false;
    when = timegm(&vendor) - kVendorUtcOffset;
    return true;
}

NewListLook LookAtNewList(const std::vector<WatchedRow>& rows, int count, const std::set<std::string>& known_waiting,
                          std::time_t now, long window_minutes) {
    NewListLook look;
    std::set<std::string> listed;
    for (const WatchedRow& row : rows) {
        listed.insert(row.id);
        std::time_t placed = 0;
        if (VendorTime(row.placed, placed) && now - placed <= window_minutes * 60) look.waiting.push_back(row.id);
    }
    // Only a list seen whole tells that an order left it.
    if (count >= 0 && count <= kPageSize && static_cast<int>(rows.size()) >= count) {
        for (const std::string& id : known_waiting) {
            if (!listed.count(id)) look.gone.push_back(id);
        }
    }
    return look;
}
