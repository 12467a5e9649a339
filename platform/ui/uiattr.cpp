/*
 * Turns skin attribute text into numbers, colours, rectangles, sizes and flags. Malformed text
 * yields zero or false rather than an error, so a caller cannot tell it from a real zero.
 */
#include "platform/ui/uiattr.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace uiattr {

namespace {

// Characters that start no number are skipped, so any separator works: "10, 20x30" gives 10, 20,
// 30. Clamping happens before the narrowing to int.
std::vector<int> ParseInts(const std::wstring& value) {
    std::vector<int> out;
    const wchar_t* p = value.c_str();
    while (*p) {
        wchar_t* end = nullptr;
        long v = std::wcstol(p, &end, 10);
        if (end == p) {
            ++p;
            continue;
        }
        out.push_back(static_cast<int>(std::clamp<long>(v, -kMaxSkinValue, kMaxSkinValue)));
        p = end;
    }
    return out;
}

}  // namespace

DWORD ParseColor(const std::wstring& value) {
    std::wstring hex = value;
    if (!hex.empty() && hex[0] == L'#') {
        hex = hex.substr(1);
    } else if (hex.size() > 2 && hex[0] == L'0' && (hex[1] == L'x' || hex[1] == L'X')) {
        hex = hex.substr(2);
    } else {
        return 0;
    }
    if (hex.size() != 6 && hex.size() != 8) return 0;
    wchar_t* end = nullptr;
    unsigned long v = std::wcstoul(hex.c_str(), &end, 16);
    // A character that is not hexadecimal stops the parse early and rejects the whole value.
    if (!end || *end != L'\0') return 0;
    // Six digits mean opaque: "#FF6A2B" becomes 0xFFFF6A2B.
    if (hex.size() == 6) v |= 0xFF000000UL;
    return static_cast<DWORD>(v);
}

RECT ParseRect(const std::wstring& value) {
    std::vector<int> v = ParseInts(value);
    // Pads or cuts to four: "10,20" gives {10, 20, 0, 0}.
    v.resize(4, 0);
    return RECT{v[0], v[1], v[2], v[3]};
}

SIZE ParseSize(const std::wstring& value) {
    std::vector<int> v = ParseInts(value);
    v.resize(2, 0);
    return SIZE{v[0], v[1]};
}

bool ParseBool(const std::wstring& value) { return value == L"true" || value == L"1"; }

int ParseInt(const std::wstring& value) {
    std::vector<int> v = ParseInts(value);
    return v.empty() ? 0 : v[0];
}

}  // namespace uiattr
