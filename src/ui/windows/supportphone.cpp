/*
 * Checks a phone line character by character, counting its digits.
 */
#include "ui/windows/supportphone.h"

bool IsValidSupportPhone(const std::string& phone) {
    if (phone.empty()) return true;
    int digits = 0;
    for (std::size_t i = 0; i < phone.size(); ++i) {
        const char c = phone[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '+') {
            if (i != 0) return false;
        } else if (c != ' ' && c != '-' && c != '(' && c != ')') {
            return false;
        }
    }
    // "+86 (10)" has four digits and passes; "--" has none and fails.
    return digits >= 3 && digits <= 20;
}
