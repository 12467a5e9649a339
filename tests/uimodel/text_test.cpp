// UTF-8 at the toolkit's edges: skins and the log.
#include <gtest/gtest.h>

#include "platform/ui/uitext.h"

namespace {

TEST(UiTextTest, Utf8BecomesOneWideCharacterPerCodePointAndMalformedBytesAReplaced) {
    struct Case {
        const char* utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"shop01", L"shop01"},
        {"\xE6\x96\xB0\xE8\xAE\xA2\xE5\x8D\x95", L"新订单"},
        {"\xF0\x9F\x8D\x9C", std::wstring(1, static_cast<wchar_t>(0x1F35C))},
        {"a\x80" "b", L"a\xFFFD" L"b"},             // a lone continuation byte
        {"\xE6\x96", L"\xFFFD"},                    // cut short at the end
        {"\xE6\x96" "x", L"\xFFFD" L"x"},           // cut short before a letter
        {"\xC0\xAF", L"\xFFFD"},                    // an overlong '/'
        {"\xED\xA0\x80", L"\xFFFD"},                // a surrogate
        {"\xF4\x90\x80\x80", L"\xFFFD"},            // beyond U+10FFFF
        {"\xFF", L"\xFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(uitext::FromUtf8(c.utf8), c.wide) << c.utf8;
}

TEST(UiTextTest, WideTextRoundTripsAndNonCharactersBecomeTheReplacement) {
    const std::wstring text = L"厨房 80mm " + std::wstring(1, static_cast<wchar_t>(0x1F35C));
    EXPECT_EQ(uitext::FromUtf8(uitext::ToUtf8(text)), text);
    EXPECT_EQ(uitext::ToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
