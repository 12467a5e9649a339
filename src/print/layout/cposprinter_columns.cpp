#include "print/layout/cposprinter_columns.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

#include "helper/cdovatrekstring.h"
#include "helper/utf8codec.h"
#include "print/layout/cposprinter.h"
#include "print/layout/cposprinter_captions.h"

namespace posprinter {
namespace {

// Name column width; price, quantity and amount fill the rest of the line.
int NameColumns(int paper) { return paper == kPaper58 ? 15 : 28; }

// Index of the first character after white space and an optional sign.
std::size_t SkipSpaceAndSign(const std::string& text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// Bytes of the GBK character that starts at `at`: two from a lead byte,
// except a lead byte that ends the text.
std::size_t CharLength(const std::string& text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) >= 0x80 && at + 1 < text.size() ? 2 : 1;
}

}  // namespace

int PaperFromGuige(const std::string& guige) { return guige == "58" ? kPaper58 : kPaper80; }

std::string Rule(int paper) { return std::string(paper == kPaper58 ? 32 : 48, '-'); }

std::string ColumnHeader(int paper) { return paper == kPaper58 ? kHeader58 : kHeader80; }

double ReadNumber(const std::string& text) {
    bool negative = false;
    std::size_t start = SkipSpaceAndSign(text, negative);
    // from_chars never reads "inf", "nan" or hexadecimal forms after the sign
    // is gone, as long as a digit or a point comes first.
    if (start == text.size() || !(std::isdigit(static_cast<unsigned char>(text[start])) || text[start] == '.')) {
        return 0;
    }
    double value = 0;
    auto result = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (result.ec == std::errc::invalid_argument) return 0;
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity, or zero for a negative exponent.
        std::string parsed(text.data() + start, result.ptr);
        std::size_t e = parsed.find_first_of("eE");
        value = e != std::string::npos && e + 1 < parsed.size() && parsed[e + 1] == '-' ? 0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

long ReadInteger(const std::string& text) {
    bool negative = false;
    std::size_t i = SkipSpaceAndSign(text, negative);
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        int digit = text[i] - '0';
        if (value > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::string PrintedText(const std::string& utf8) {
    // Control characters are dropped after decoding, so no text of an order can
    // become a printer command (a drawer kick, a cut, a code page switch).
    std::string clean;
    clean.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        char32_t code_point = 0;
        if (!DecodeUtf8At(utf8, pos, code_point)) {
            clean += '?';
            ++pos;
        } else if (code_point == U'\t') {
            clean += ' ';
        } else if (code_point >= 0x20 && code_point != 0x7F) {
            clean.append(utf8, start, pos - start);
        }
    }
    return CDovatrekString::Utf8ToAnsiLossy(clean);
}

std::vector<std::string> WrapText(const std::string& text, std::size_t c) {
    if (text.size() <= c) return {text + std::string(c - text.size(), ' ')};

    std::vector<std::string> lines;
    std::size_t j = 0;  // bytes in the current line
    std::size_t p = 0;  // bytes consumed
    while (p < text.size()) {
        std::size_t length = CharLength(text, p);
        j += length;
        p += length;
        if (j == c) {
            lines.push_back(text.substr(p - j, j));
            j = 0;
        } else if (j == c - 1 && p < text.size() && CharLength(text, p) == 2) {
            // The next double-byte character would overflow: pad and move it down.
            lines.push_back(text.substr(p - j, j) + " ");
            j = 0;
        }
    }
    if (j > 0) lines.push_back(text.substr(p - j, j) + std::string(c - j, ' '));
    return lines;
}

}  // namespace posprinter

using namespace posprinter;

std::vector<std::string> CPosPrinter::WrapName(std::string name, int paper) {
    return WrapText(name, static_cast<std::size_t>(NameColumns(paper)));
}

namespace {

// Spaces before a price or an amount of value x.
std::size_t MoneyPadding(double x, int paper) {
    const bool narrow = paper == kPaper58;
    if (x < 10) return narrow ? 3 : 4;
    if (x < 100) return narrow ? 2 : 3;
    if (x < 1000) return narrow ? 1 : 2;
    return 1;
}

}  // namespace

std::string CPosPrinter::PadPrice(std::string text, int paper) {
    return std::string(MoneyPadding(ReadNumber(text), paper), ' ') + text;
}

std::string CPosPrinter::PadAmount(std::string text, int paper) {
    return std::string(MoneyPadding(ReadNumber(text), paper), ' ') + text;
}

std::string CPosPrinter::PadQuantity(std::string text, int paper) {
    const long n = ReadInteger(text);
    const bool narrow = paper == kPaper58;
    std::size_t spaces;
    if (n < 10) {
        spaces = narrow ? 2 : 3;
    } else if (n <= 99) {
        spaces = narrow ? 1 : 2;
    } else {
        spaces = narrow ? 0 : 1;
    }
    return std::string(spaces, ' ') + text;
}
