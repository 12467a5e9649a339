/*
 * Writes bytes as spaced upper-case hex pairs in angle brackets; n bytes give 3n + 1 characters,
 * and no bytes give "<>".
 */
#include "hex_mark.h"

namespace qv::escposview {

std::string HexMark(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out = "<";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) out += ' ';
        // Unsigned, so that a byte from 0x80 up does not become a negative index into kDigits.
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0f];
    }
    out += '>';
    return out;
}

}  // namespace qv::escposview
