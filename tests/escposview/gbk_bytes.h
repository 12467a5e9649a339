/*
 * Converts UTF-8 to GBK through iconv, throwing when the converter is missing or the text cannot
 * be converted.
 */
#pragma once
#include <iconv.h>

#include <stdexcept>
#include <string>

// Test input: UTF-8 text as the GBK bytes the client sends.
inline std::string Gbk(const std::string& utf8) {
    iconv_t cd = iconv_open("CP936", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP936");
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t in_left = utf8.size();
    char* dst = out.data();
    size_t out_left = out.size();
    const size_t rc = iconv(cd, &in, &in_left, &dst, &out_left);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) throw std::runtime_error("no GBK form: " + utf8);
    // Drops the unused tail: 12 UTF-8 bytes of four Chinese characters get a 28-byte buffer, of
    // which 8 are kept.
    out.resize(out.size() - out_left);
    return out;
}
