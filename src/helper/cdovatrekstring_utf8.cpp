/*
 * Converts whole texts between UTF-8 and wide characters, giving up on the first invalid unit.
 */
#include "helper/cdovatrekstring.h"
#include "helper/utf8codec.h"

std::wstring CDovatrekString::Utf8ToUnicode(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    std::size_t pos = 0;
    char32_t code_point;
    while (pos < text.size()) {
        // The loop ends only because a successful decode moves pos forward. A failure discards
        // what was already converted.
        if (!DecodeUtf8At(text, pos, code_point)) return std::wstring();
        out += static_cast<wchar_t>(code_point);
    }
    return out;
}

std::string CDovatrekString::UnicodeToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text) {
        const char32_t code_point = static_cast<char32_t>(ch);
        if (!IsScalarValue(code_point)) return std::string();
        AppendUtf8(code_point, out);
    }
    return out;
}
