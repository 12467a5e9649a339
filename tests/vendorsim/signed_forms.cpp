/*
 * Builds the signed request forms the tests send. Both signers join the fields in the map's name
 * order, hash that text together with a secret, and store the capitalised digest as "sign"; login
 * mixes in the salt, order calls the password's digest.
 */
#include "signed_forms.h"

#include <openssl/evp.h>

#include <cstdio>

std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        // Two digits per byte keep leading zeros: 0x0a gives "0a", so an MD5 digest is always 32
        // characters.
        std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        // Touches ASCII letters only, 'a' (97) becoming 'A' (65); digits and UTF-8 bytes stay.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return text;
}

std::string Join(const Form& form) {
    std::string body;
    // Values are not escaped, so {b:2, a:1} gives "a=1&b=2" both as signed text and as body.
    for (const auto& [name, value] : form) {
        body += (body.empty() ? "" : "&") + name + "=" + value;
    }
    return body;
}

Form SignedLogin(const std::string& username, const std::string& password, const std::string& app_id,
                 const std::string& salt) {
    Form form{
        {"dvt_appid", app_id},
        {"machinecode", "3f9a1c7e5b2d4086"},
        {"nonce", vendorsim::kNonce},
        {"password", Md5Hex(password)},
        {"timestamp", "1700000000"},
        {"username", username},
    };
    // The right side is evaluated before form["sign"] creates its entry, so the signature does not
    // cover itself.
    form["sign"] = Upper(Md5Hex(Md5Hex(Join(form)) + salt));
    return form;
}

Form SignedOrderCall(Form params, const std::string& url, const std::string& username,
                     const std::string& password) {
    params["machinecode"] = "3f9a1c7e5b2d4086";
    params["nonce"] = vendorsim::kNonce;
    params["timestamp"] = "1700000000";
    params["username"] = username;
    params["url"] = url;
    // Has to run while url is still in the map, where it sorts between timestamp and username.
    const std::string sign = Upper(Md5Hex(Join(params) + Upper(Md5Hex(password))));
    params.erase("url");
    params["sign"] = sign;
    return params;
}
