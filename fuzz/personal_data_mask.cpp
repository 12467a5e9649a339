// Masking of logged answers and forms on arbitrary text, and on the text as
// the value of a phone field of a form.
#include <string>

#include "fuzz_support.h"
#include "helper/personaldatamask.h"
#include "helper/utf8codec.h"

namespace {

bool IsValidUtf8(const std::string& text) {
    std::size_t pos = 0;
    char32_t code_point;
    while (pos < text.size()) {
        if (!DecodeUtf8At(text, pos, code_point)) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t CountDigits(const std::string& text) {
    std::size_t digits = 0;
    for (char c : text) digits += IsDigit(c) ? 1 : 0;
    return digits;
}

std::size_t CountOf(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// A mainland mobile number: a run of exactly 11 digits, 1 then 3 to 9.
bool HoldsMobileNumber(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!IsDigit(text[pos])) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        while (pos < text.size() && IsDigit(text[pos])) ++pos;
        if (pos - start == 11 && text[start] == '1' && text[start + 1] >= '3') return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = FuzzText(data, size);
    const std::string masked = MaskPersonalData(text);
    if (IsValidUtf8(text)) FUZZ_CHECK(IsValidUtf8(masked));
    FUZZ_CHECK(!HoldsMobileNumber(masked));
    // Masked values never grow; a masked JSON number gains only its quotes,
    // and it always holds a "*" or the "…" of an address.
    FUZZ_CHECK(masked.size() <= text.size() + 2 * (CountOf(masked, "*") + CountOf(masked, "…")));

    // The same bytes as a phone value: never all of its digits left (unless
    // stars show it masked already, and then at most 7).
    const std::string value = text.substr(0, text.find('&'));
    const std::string form = "id=7&phone=" + value;
    const std::string masked_form = MaskPersonalData(form);
    FUZZ_CHECK(masked_form.size() == form.size());
    FUZZ_CHECK(masked_form.compare(0, 11, "id=7&phone=") == 0);
    const std::size_t digits = CountDigits(value);
    if (digits >= 8 || (digits > 0 && value.find('*') == std::string::npos)) {
        FUZZ_CHECK(CountDigits(masked_form) < CountDigits(form));
    }
    return 0;
}
