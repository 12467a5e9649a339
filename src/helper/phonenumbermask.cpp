#include "helper/phonenumbermask.h"

#include <string_view>
#include <vector>

namespace {

// Where a digit stands and what it is.
struct Digit {
    std::size_t pos;
    std::size_t size;
    char value;
};

// Digits written apart by separators; a number is made of consecutive groups.
using Group = std::vector<Digit>;

bool DigitAt(std::string_view text, std::size_t pos, Digit& digit) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c >= '0' && c <= '9') {
        digit = Digit{pos, 1, static_cast<char>(c)};
        return true;
    }
    // Full-width U+FF10..U+FF19: EF BC 90..99.
    if (c == 0xEF && pos + 2 < text.size() && static_cast<unsigned char>(text[pos + 1]) == 0xBC) {
        const unsigned char last = static_cast<unsigned char>(text[pos + 2]);
        if (last >= 0x90 && last <= 0x99) {
            digit = Digit{pos, 3, static_cast<char>('0' + (last - 0x90))};
            return true;
        }
    }
    return false;
}

// The size of the separator at `pos`, 0 when there is none.
std::size_t SeparatorAt(std::string_view text, std::size_t pos) {
    static const std::string_view kSeparators[] = {
        " ", "-", ".", "(", ")", "+",
        "\xE3\x80\x80",  // ideographic space
        "\xEF\xBC\x8D",  // full-width hyphen
        "\xEF\xBC\x88",  // full-width brackets
        "\xEF\xBC\x89",
        "\xEF\xBC\x8B",  // full-width plus
        "\xC2\xA0",      // no-break space
    };
    for (std::string_view separator : kSeparators) {
        if (text.substr(pos, separator.size()) == separator) return separator.size();
    }
    return 0;
}

bool IsWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsMobile(std::string_view digits) { return digits.size() == 11 && digits[0] == '1' && digits[1] >= '3'; }

// A mobile number, with or without the country code, or, unless `in_word`,
// a landline number with its area code (0 and 2 or 3 digits, then 7 or 8).
bool IsPhone(std::string_view digits, bool in_word) {
    if (IsMobile(digits)) return true;
    if (digits.size() == 13 && digits.substr(0, 2) == "86" && IsMobile(digits.substr(2))) return true;
    if (digits.size() == 15 && digits.substr(0, 4) == "0086" && IsMobile(digits.substr(4))) return true;
    return !in_word && digits.size() >= 10 && digits.size() <= 12 && digits[0] == '0' && digits[1] != '0';
}

// The groups of one run of digits and separators from `pos`; `end` after it.
std::vector<Group> ReadRun(std::string_view text, std::size_t pos, std::size_t& end) {
    std::vector<Group> groups(1);
    int separators = 0;
    end = pos;
    while (pos < text.size()) {
        Digit digit;
        if (DigitAt(text, pos, digit)) {
            if (separators > 0 && !groups.back().empty()) groups.emplace_back();
            groups.back().push_back(digit);
            separators = 0;
            pos += digit.size;
            end = pos;
            continue;
        }
        const std::size_t separator = SeparatorAt(text, pos);
        // "(010) 8555", "+86 138": at most two in a row.
        if (separator == 0 || ++separators > 2) break;
        pos += separator;
    }
    if (groups.back().empty()) groups.pop_back();
    return groups;
}

// Marks the digits to hide: of each phone number found among the groups,
// all but the first 3 and the last 4.
void FindPhones(const std::vector<Group>& groups, bool in_word, std::vector<const Digit*>& hidden) {
    std::size_t first = 0;
    while (first < groups.size()) {
        // The longest number that starts at this group; none has more than 15 digits.
        std::size_t found = 0;
        std::string digits;
        for (std::size_t last = first; last < groups.size(); ++last) {
            for (const Digit& digit : groups[last]) digits.push_back(digit.value);
            if (digits.size() > 15) break;
            if (IsPhone(digits, in_word)) found = last + 1;
        }
        if (found == 0) {
            ++first;
            continue;
        }
        std::vector<const Digit*> number;
        for (std::size_t g = first; g < found; ++g) {
            for (const Digit& digit : groups[g]) number.push_back(&digit);
        }
        for (std::size_t i = 3; i + 4 < number.size(); ++i) hidden.push_back(number[i]);
        first = found;
    }
}

// A run of exactly 11 ASCII digits of the form 1[3-9]xxxxxxxxx, whatever
// stands beside it (a full-width digit too): masked even where the written
// number as a whole has no phone's shape.
void MaskBareMobileRuns(std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] < '0' || text[pos] > '9') {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        if (IsMobile(std::string_view(text).substr(start, pos - start))) text.replace(start + 3, 4, 4, '*');
    }
}

}  // namespace

void MaskPhoneNumbers(std::string& text) {
    std::string masked;
    std::size_t copied = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        Digit digit;
        const bool starts = DigitAt(text, pos, digit) || SeparatorAt(text, pos) > 0;
        if (!starts) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        const std::vector<Group> groups = ReadRun(text, pos, end);
        if (end == pos) {
            ++pos;
            continue;
        }
        // Digits inside a word ("machinecode=0123456789abcdef") are taken
        // for a mobile number only: a landline's shape is too common there.
        const std::size_t first = groups.front().front().pos;
        const std::size_t after = groups.back().back().pos + groups.back().back().size;
        const bool in_word =
            (first > 0 && IsWordByte(text[first - 1])) || (after < text.size() && IsWordByte(text[after]));
        std::vector<const Digit*> hidden;
        FindPhones(groups, in_word, hidden);
        for (const Digit* d : hidden) {
            masked.append(text, copied, d->pos - copied);
            masked.push_back('*');
            copied = d->pos + d->size;
        }
        pos = end;
    }
    if (copied > 0) {
        masked.append(text, copied, std::string::npos);
        text = std::move(masked);
    }
    MaskBareMobileRuns(text);
}
