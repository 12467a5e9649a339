/*
 * Turns a counter's announcement into the key and value texts of a TXT record and back again.
 * CounterTxt writes the fields, and ReadCounterTxt accepts a record only if each of them is
 * present and well formed, so one bad field rejects the whole. The shop travels as the hash from
 * ShopAccountHash, whose fixed length the reader checks.
 */
#include "counter/counterannouncement.h"

#include <openssl/evp.h>

#include <algorithm>

namespace {

// Short enough for a TXT entry, long enough that two shops never meet.
constexpr std::size_t kHashLength = 32;
// Counted in bytes, not characters. CounterTxt cuts to this length and ReadText refuses anything
// longer, so both must use the same limit.
constexpr std::size_t kMaxText = 63;

bool ReadFlag(const qv::os::ServiceTxt& txt, const char* key, bool& flag) {
    const auto it = txt.find(key);
    // Only "0" and "1" count as a flag; a missing key or a text such as "true" fails, and flag
    // keeps its old value.
    if (it == txt.end() || (it->second != "0" && it->second != "1")) return false;
    flag = it->second == "1";
    return true;
}

bool ReadText(const qv::os::ServiceTxt& txt, const char* key, std::string& text) {
    const auto it = txt.find(key);
    if (it == txt.end() || it->second.size() > kMaxText) return false;
    // Shown on screen and written to the log: printable text only.
    if (std::any_of(it->second.begin(), it->second.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        return false;
    }
    text = it->second;
    return true;
}

}  // namespace

std::string ShopAccountHash(const std::string& account) {
    // A fixed prefix keeps the text from matching a plain digest of the account
    // found elsewhere.
    const std::string input = "quorvin-pos counter:" + account;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty result means the digest failed. ReadCounterTxt refuses a record with such a shop,
    // as its length is 0 and not 32.
    if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) != 1) return "";
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    // Each digest byte gives two hex digits, so the loop stops after 16 of the 32 bytes SHA-256
    // yields.
    for (unsigned int i = 0; i < length && text.size() < kHashLength; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

qv::os::ServiceTxt CounterTxt(const CounterAnnouncement& announcement) {
    return {{"shop", announcement.shop},
            {"pc", announcement.pc.substr(0, kMaxText)},
            {"receipt", announcement.roles.receipt ? "1" : "0"},
            {"kitchen", announcement.roles.kitchen ? "1" : "0"},
            {"confirm", announcement.roles.confirm ? "1" : "0"},
            {"ver", announcement.version.substr(0, kMaxText)},
            {"beat", std::to_string(announcement.beat)}};
}

std::optional<CounterAnnouncement> ReadCounterTxt(const qv::os::ServiceTxt& txt) {
    CounterAnnouncement announcement;
    if (!ReadText(txt, "shop", announcement.shop) || announcement.shop.size() != kHashLength) return std::nullopt;
    if (!ReadText(txt, "pc", announcement.pc) || !ReadText(txt, "ver", announcement.version)) return std::nullopt;
    if (!ReadFlag(txt, "receipt", announcement.roles.receipt) || !ReadFlag(txt, "kitchen", announcement.roles.kitchen) ||
        !ReadFlag(txt, "confirm", announcement.roles.confirm)) {
        return std::nullopt;
    }
    const auto beat = txt.find("beat");
    // At most nine digits, so the largest value is 999999999: stoul can't throw on it and it fits
    // a 32-bit unsigned.
    if (beat == txt.end() || beat->second.empty() || beat->second.size() > 9 ||
        beat->second.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    announcement.beat = static_cast<unsigned>(std::stoul(beat->second));
    return announcement;
}
