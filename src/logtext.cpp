/*
 * Escapes text byte by byte: a newline becomes \x0A, while bytes from 0x80 up, and so UTF-8
 * characters, pass through unchanged.
 */
#include "logtext.h"

std::string EscapeForLog(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}
