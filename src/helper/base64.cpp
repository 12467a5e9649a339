/*
 * Converts between bytes and Base64 with OpenSSL's block functions.
 */
#include "helper/base64.h"

#include <openssl/evp.h>

std::string Base64Encode(const std::string& bytes) {
    // Four characters per started group of 3 bytes, plus the terminating NUL that EVP_EncodeBlock
    // writes: 5 bytes need 8 + 1.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

bool Base64Decode(const std::string& text, std::string& bytes) {
    // Also guarantees the two last characters read below.
    if (text.empty() || text.size() % 4 != 0) return false;
    std::string out(text.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return false;
    // EVP_DecodeBlock counts padding as data bytes.
    size_t padding = 0;
    if (text[text.size() - 1] == '=') ++padding;
    if (text[text.size() - 2] == '=') ++padding;
    out.resize(static_cast<size_t>(n) - padding);
    // Encoding again rejects variants the decoder tolerates: "QR==" decodes like "QQ==" but
    // differs from it.
    if (Base64Encode(out) != text) return false;
    bytes = out;
    return true;
}
