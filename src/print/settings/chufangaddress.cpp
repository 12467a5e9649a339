/*
 * Checks and splits a kitchen printer's address with its optional port; both functions rely on
 * ReadPort, so they agree on which ports count.
 */
#include "print/settings/chufangaddress.h"

#include "helper/cdovatrekstring.h"

namespace {

// 1 to 65535 in plain decimal digits; 0 for anything else.
unsigned short ReadPort(const std::string& text) {
    // Five digits at most keep the value below 100000, so it cannot overflow: 9100 passes, while
    // 09100 and 70000 give 0.
    if (text.empty() || text.size() > 5 || text[0] == '0') return 0;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= 65535 ? static_cast<unsigned short>(value) : 0;
}

bool HasSpace(const std::string& text) { return text.find_first_of(" \t\r\n") != std::string::npos; }

}  // namespace

bool IsValidChufangAddress(const std::string& text) {
    if (HasSpace(text)) return false;
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return CDovatrekString::IsValidIp(text.c_str());
    // A second colon falls into the port text and is refused there.
    return ReadPort(text.substr(colon + 1)) != 0 && CDovatrekString::IsValidIp(text.substr(0, colon).c_str());
}

void SplitChufangAddress(const std::string& text, std::string& host, unsigned short& port) {
    // The whole text stands until a valid port is found, so a caller can preset port to its
    // default.
    host = text;
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return;
    const unsigned short parsed = ReadPort(text.substr(colon + 1));
    if (parsed == 0) return;
    host = text.substr(0, colon);
    port = parsed;
}
