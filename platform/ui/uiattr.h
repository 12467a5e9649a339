#pragma once
// Parsing of skin attribute values.
#include <string>

#include "platform/ui/uidefs.h"

namespace uiattr {

// Numbers in a skin are pixels: they are clamped to this magnitude when read,
// so that layout sums cannot overflow.
constexpr int kMaxSkinValue = 100000;

// "#AARRGGBB", "#RRGGBB" (opaque) or "0xAARRGGBB"; 0 when malformed.
DWORD ParseColor(const std::wstring& value);
// "l,t,r,b"; missing parts are 0.
RECT ParseRect(const std::wstring& value);
// "cx,cy"
SIZE ParseSize(const std::wstring& value);
bool ParseBool(const std::wstring& value);
int ParseInt(const std::wstring& value);
// Splits an attribute list: name="value" name2='value2'.
template <class F>
void ForEachAttribute(const std::wstring& list, F&& apply) {
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && (list[i] == L' ' || list[i] == L'\t' || list[i] == L'\n')) ++i;
        size_t eq = list.find(L'=', i);
        if (eq == std::wstring::npos || eq + 1 >= list.size()) return;
        std::wstring name = list.substr(i, eq - i);
        wchar_t quote = list[eq + 1];
        if (quote != L'"' && quote != L'\'') return;
        size_t end = list.find(quote, eq + 2);
        if (end == std::wstring::npos) return;
        apply(name, list.substr(eq + 2, end - eq - 2));
        i = end + 1;
    }
}

}  // namespace uiattr
