/*
 * Hashes a string with OpenSSL's MD5 and returns it as 32 lowercase hex digits, high nibble first,
 * or an empty string when the digest call fails.
 */
#include <openssl/evp.h>

#include "helper/cdovatrekstring.h"

std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        return std::string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0F];
    }
    return out;
}
