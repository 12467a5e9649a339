#include "base/logtext.h"

#include <cstdio>

#include "helper/utf8codec.h"

namespace {

// Characters a viewer may take for a line break or that reorder what
// follows them: C1 controls (NEL among them), the line and paragraph
// separators, and the bidi embeddings, overrides and isolates.
bool BreaksOrReorders(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string EscapeForLog(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
            ++pos;
            continue;
        }
        std::size_t next = pos;
        char32_t c = 0;
        if (byte >= 0x80 && DecodeUtf8At(text, next, c) && BreaksOrReorders(c)) {
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, "\\u{%X}", static_cast<unsigned>(c));
            out += escaped;
            pos = next;
            continue;
        }
        // Anything else, a byte that is no UTF-8 too, as it is.
        out += text[pos++];
    }
    return out;
}
