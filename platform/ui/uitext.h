#pragma once
// UTF-8 at the edges of the toolkit (skin files, the log) and its wide text
// (one wchar_t per code point). Malformed input becomes U+FFFD.
#include <string>

namespace uitext {

std::wstring FromUtf8(const std::string& text);
std::string ToUtf8(const std::wstring& text);

}  // namespace uitext
