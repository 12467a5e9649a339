/*
 * Computes the MD5 signatures of the two request schemes from the form body. Both build on Md5Hex
 * and return uppercase digits, so comparisons are case-sensitive.
 */
#include "signature.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "vendorsim/client_identity.h"

namespace vendorsim {

std::string Md5Hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 is not available");
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half comes first: byte 0xa7 gives "a7", and the 16 digest bytes give 32 digits.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0f];
    }
    return hex;
}

std::string AsciiUpper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string LoginSign(const FormFields& unsigned_fields) {
    // The inner digest is hashed as lowercase text; changing its case would change the signature.
    return AsciiUpper(Md5Hex(Md5Hex(FormBody(unsigned_fields)) + kSignSalt));
}

std::string OrderSign(const FormFields& unsigned_fields_with_url, const std::string& password) {
    // Here the password digest is uppercased before it is hashed.
    return AsciiUpper(Md5Hex(FormBody(unsigned_fields_with_url) + AsciiUpper(Md5Hex(password))));
}

}  // namespace vendorsim
