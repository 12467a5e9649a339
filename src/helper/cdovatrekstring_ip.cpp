/*
 * Checks a dotted IPv4 address in one pass, cutting it at the dots and testing each part.
 */
#include <cstring>

#include "helper/cdovatrekstring.h"

namespace {

const std::size_t kMaxLength = 99;

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// One part of the address: digits only, at most 255, no leading zero unless
// the value is 0 ("0" and "00" pass, "01" does not).
bool IsValidPart(const char* begin, const char* end) {
    // Rejects "1..2.3" and a dot at either end.
    if (begin == end) return false;
    unsigned value = 0;
    for (const char* p = begin; p != end; ++p) {
        if (!IsDigit(*p)) return false;
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Stopping at the first excess also keeps a long run of digits from overflowing the value.
        if (value > 255) return false;
    }
    return value == 0 || *begin != '0';
}

}  // namespace

bool CDovatrekString::IsValidIp(const char* text) {
    if (!text) return false;
    const char* begin = text;
    const char* end = text + std::strlen(text);
    while (begin != end && *begin == ' ') ++begin;
    while (end != begin && end[-1] == ' ') --end;
    const std::size_t length = static_cast<std::size_t>(end - begin);
    if (length == 0 || length > kMaxLength) return false;

    int parts = 0;
    const char* part = begin;
    for (const char* p = begin;; ++p) {
        // The end counts as a dot, so the last part gets the same check.
        if (p == end || *p == '.') {
            if (!IsValidPart(part, p) || ++parts > 4) return false;
            if (p == end) break;
            part = p + 1;
        }
    }
    // Too few parts, as in "1.2.3", end here with 3.
    return parts == 4;
}
