#pragma once
#include <string>
#include <vector>

// Text conversions between UTF-8 (the program's data), wide text (the UI
// toolkit; one wchar_t per code point) and GBK (code page 936, the printers).
// A failed conversion yields an empty text.
class CDovatrekString {
public:
    static std::wstring Utf8ToUnicode(const std::string& text);
    static std::string UnicodeToUtf8(const std::wstring& text);
    static std::string Utf8ToAnsi(const std::string& text);
    static std::string UnicodeToAnsi(const std::wstring& text);
    static std::wstring AnsiToUnicode(const std::string& text);
    // For printed texts: converts character by character, "?" for each
    // character with no GBK form and for each invalid UTF-8 byte.
    static std::string Utf8ToAnsiLossy(const std::string& text);
    // Fixed point with `digits` decimals and a point as separator, in any locale.
    static std::string DoubleToString(double value, int digits);
    // Pieces between the matches of an ECMAScript regular expression; empty
    // for a malformed pattern.
    static std::vector<std::string> Split(const std::string& text, const std::string& pattern);
    // Removes blanks (not tabs or line ends) at both ends.
    static void Trim(std::string& text);
    // A dotted IPv4 address, blanks around it allowed.
    static bool IsValidIp(const char* text);
};

// MD5 digest as 32 lowercase hexadecimal digits.
std::string Md5Hex(const std::string& text);
