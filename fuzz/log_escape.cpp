// The log's escaping: whatever a message holds, the line stays one line, and
// nothing in it is a character a viewer splits a line on or reorders by.
#include <string>

#include "fuzz_support.h"
#include "helper/utf8codec.h"
#include "base/logtext.h"

namespace {

bool BreaksOrReorders(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x85;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = FuzzText(data, size);
    const std::string escaped = EscapeForLog(text);
    std::size_t pos = 0;
    while (pos < escaped.size()) {
        const unsigned char byte = static_cast<unsigned char>(escaped[pos]);
        FUZZ_CHECK(byte >= 0x20 && byte != 0x7F);
        char32_t c = 0;
        if (byte >= 0x80 && DecodeUtf8At(escaped, pos, c)) {
            FUZZ_CHECK(!BreaksOrReorders(c));
            continue;
        }
        ++pos;
    }
    // Text with nothing to escape is left as it is.
    bool plain = true;
    pos = 0;
    while (pos < text.size() && plain) {
        char32_t c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x80 && DecodeUtf8At(text, pos, c)) {
            plain = !BreaksOrReorders(c);
            continue;
        }
        plain = !BreaksOrReorders(c);
        ++pos;
    }
    if (plain) FUZZ_CHECK(escaped == text);
    return 0;
}
