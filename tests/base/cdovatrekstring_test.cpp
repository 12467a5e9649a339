/*
 * Checks the text helpers against tables of input and expected output: UTF-8, wide and GBK
 * conversion, number formatting, splitting, trimming, IPv4 checking and MD5. The strict
 * conversions give empty text for input they cannot convert, while the lossy one puts a question
 * mark in its place. Bytes are written as escapes, so the expected values do not depend on the
 * encoding of the source. Code points above U+FFFF are held in one wchar_t, so the tables need a
 * 32-bit wchar_t.
 */
#include "helper/cdovatrekstring.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using S = CDovatrekString;

// ---- UTF-8 <-> wide ---------------------------------------------------------

struct Utf8Case {
    const char* name;
    // A std::string rather than a char pointer, so that a row can hold a NUL byte in the middle.
    std::string utf8;
    std::wstring wide;
};

TEST(Utf8Codec, RoundTripsEveryLengthOfSequence) {
    const Utf8Case cases[] = {
        {"ascii", "Order 42", L"Order 42"},
        {"embedded nul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"two bytes", "caf\xC3\xA9", L"caf\u00E9"},
        {"three bytes", "\xE5\xAE\xAB\xE4\xBF\x9D", L"\u5BAB\u4FDD"},
        {"four bytes", "\xF0\x9F\x98\x80", std::wstring(1, static_cast<wchar_t>(0x1F600))},
        {"highest code point", "\xF4\x8F\xBF\xBF", std::wstring(1, static_cast<wchar_t>(0x10FFFF))},
        {"empty", "", L""},
    };
    // E5 AE AB, for example, carries the bits 0101 101110 101011, which is U+5BAB; the way back
    // must give the same three bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S::Utf8ToUnicode(c.utf8), c.wide);
        EXPECT_EQ(S::UnicodeToUtf8(c.wide), c.utf8);
    }
}

TEST(Utf8Codec, InvalidUtf8EmptiesTheWholeResult) {
    // Some rows follow the bit pattern of UTF-8 and are still refused: C0 AF would give U+002F in
    // two bytes instead of one, ED A0 80 gives the surrogate U+D800, and F4 90 80 80 gives
    // U+110000, one past the last code point.
    const std::pair<const char*, std::string> cases[] = {
        {"cut three-byte sequence", "ab\xE5\xAE"},
        {"cut before the next character", "ab\xE5\xAE" "c"},
        {"stray continuation byte", "ab\x80"},
        {"overlong two bytes", "ab\xC0\xAF"},
        {"overlong three bytes", "ab\xE0\x80\xAF"},
        {"overlong four bytes", "ab\xF0\x8F\xBF\xBF"},
        {"surrogate", "ab\xED\xA0\x80"},
        {"above U+10FFFF", "ab\xF4\x90\x80\x80"},
        {"five-byte lead", "ab\xF8\x88\x80\x80\x80"},
        {"byte 0xFF", "ab\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The valid "ab" in front must vanish too: a caller gets the whole text or nothing, never
        // a part of it.
        EXPECT_EQ(S::Utf8ToUnicode(c.second), L"");
    }
}

TEST(Utf8Codec, WideTextWithoutUtf8FormEmptiesTheWholeResult) {
    // Both ends of the surrogate range, the first value past U+10FFFF, and a value with all bits
    // set.
    for (wchar_t bad : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDFFF),
                        static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-1)}) {
        std::wstring text = L"ab";
        text += bad;
        EXPECT_EQ(S::UnicodeToUtf8(text), "") << std::hex << static_cast<long>(bad);
    }
}

// ---- GBK (code page 936) ----------------------------------------------------

struct GbkCase {
    const char* name;
    std::string utf8;
    std::string gbk;
};

// Where the GBK variants disagree, code page 936 has the euro sign at 0x80,
// the middle dot at A1A4 and the em dash at A1AA.
const GbkCase kGbkCases[] = {
    {"ascii one to one", "Table 7: 2 x 12.50\n", "Table 7: 2 x 12.50\n"},
    {"dish name", "\xE5\xAE\xAB\xE4\xBF\x9D\xE9\xB8\xA1\xE4\xB8\x81", "\xB9\xAC\xB1\xA3\xBC\xA6\xB6\xA1"},
    {"full-width letters", "\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\x91", "\xA3\xC1\xA3\xC2\xA3\xB1"},
    {"euro sign", "\xE2\x82\xAC" "5", "\x80" "5"},
    {"middle dot", "\xC2\xB7", "\xA1\xA4"},
    {"em dash", "\xE2\x80\x94", "\xA1\xAA"},
    {"horizontal bar", "\xE2\x80\x95", "\xA8\x44"},
    {"empty", "", ""},
};

// The rows hold only characters that exist in GBK, so the strict and the lossy conversion must
// agree on them.
TEST(Gbk, ConvertsBothWaysWithCodePage936Table) {
    for (const auto& c : kGbkCases) {
        SCOPED_TRACE(c.name);
        const std::wstring wide = S::Utf8ToUnicode(c.utf8);
        EXPECT_EQ(S::Utf8ToAnsi(c.utf8), c.gbk);
        EXPECT_EQ(S::UnicodeToAnsi(wide), c.gbk);
        EXPECT_EQ(S::AnsiToUnicode(c.gbk), wide);
        EXPECT_EQ(S::Utf8ToAnsiLossy(c.utf8), c.gbk);
    }
}

TEST(Gbk, TextWithoutGbkFormOrInvalidInputGivesEmptyText) {
    // The katakana dot U+30FB looks like the middle dot U+00B7, but only the latter maps to A1A4
    // here; accepting both would break the round trip.
    const std::pair<const char*, std::string> utf8_cases[] = {
        {"emoji in a dish name", "\xE5\xAE\xAB\xE4\xBF\x9D\xF0\x9F\x98\x80"},
        {"katakana middle dot (GBK A1A4 in other tables)", "\xE3\x83\xBB"},
        {"no-break space", "a\xC2\xA0" "b"},
        {"invalid UTF-8", "\xE5\xAE\xAB\xE4"},
    };
    for (const auto& c : utf8_cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(S::Utf8ToAnsi(c.second), "");
    }
    // A lone surrogate has no GBK form, and the "a" before it is dropped with it.
    EXPECT_EQ(S::UnicodeToAnsi(std::wstring(L"a") + static_cast<wchar_t>(0xD800)), "");

    // A lead byte needs a second byte, so the last D6 is incomplete after the full pair D6 D0; 7F
    // is never a valid second byte.
    const std::pair<const char*, std::string> gbk_cases[] = {
        {"byte 0xFF", "ab\xFF"},
        {"lead byte at the end", "\xD6\xD0\xD6"},
        {"invalid trail byte", "\x81\x7F"},
    };
    for (const auto& c : gbk_cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(S::AnsiToUnicode(c.second), L"");
    }
}

TEST(Gbk, LossyConversionMarksEachUnprintableCharacterAndInvalidByte) {
    const GbkCase cases[] = {
        {"emoji between dishes", "\xE5\xAE\xAB\xF0\x9F\x98\x80\xE9\xB8\xA1", "\xB9\xAC?\xBC\xA6"},
        {"two characters without GBK form", "\xE3\x83\xBB\xE3\x83\xBBx", "??x"},
        {"invalid byte", "a\xFF" "b", "a?b"},
        {"cut sequence counts each byte", "\xE9\xB8x", "??x"},
        {"surrogate in UTF-8", "\xED\xA0\x80", "???"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(S::Utf8ToAnsiLossy(c.utf8), c.gbk);
    }
}

// Guards against conversion state shared between threads, which would mix up results when calls
// overlap.
TEST(Gbk, ThreadsConvertAtTheSameTime) {
    std::vector<std::thread> threads;
    // One counter for each thread, so they need no lock; they are read only after the joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            // Threads 0 to 3 take rows 1 to 4, from the dish name to the middle dot, so each
            // converts a different text. The ASCII row 0 is left out.
            const GbkCase& c = kGbkCases[1 + t];
            for (int i = 0; i < 500; ++i) {
                if (S::Utf8ToAnsi(c.utf8) != c.gbk) ++failures[t];
                if (S::AnsiToUnicode(c.gbk) != S::Utf8ToUnicode(c.utf8)) ++failures[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// ---- numbers, pieces, blanks ------------------------------------------------

TEST(DoubleToString, FormatsFixedPoint) {
    // 2.675 has no exact binary form and is stored slightly below, so two digits give 2.67, not
    // 2.68. Rounding 99.995 carries into a new leading digit, and a negative digit count acts like
    // 0.
    const struct {
        double value;
        int digits;
        const char* expected;
    } cases[] = {
        {12.5, 2, "12.50"},     {3.14159, 2, "3.14"},    {2, 0, "2"},
        {-0.5, 1, "-0.5"},      {2.675, 2, "2.67"},      {1234567.891, 2, "1234567.89"},
        {0.005, 3, "0.005"},    {99.995, 2, "100.00"},   {7, -1, "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::DoubleToString(c.value, c.digits), c.expected) << c.value << " / " << c.digits;
    }
}

TEST(Split, ProducesThePiecesBetweenMatches) {
    // An empty piece at the end is dropped, but one at the start or in the middle is kept: "3,4,"
    // gives two pieces and ",5" gives two. Empty text still gives one empty piece. The pattern is
    // a regular expression, so a separator can take the blanks around it along.
    const struct {
        std::string text;
        std::string pattern;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", ",", {""}},
        {"7", ",", {"7"}},
        {"3,4,", ",", {"3", "4"}},
        {",5", ",", {"", "5"}},
        {"1,,2", ",", {"1", "", "2"}},
        {"12,305,7", ",", {"12", "305", "7"}},
        {"a1b22c", "[0-9]+", {"a", "b", "c"}},
        {"a , b,c", "\\s*,\\s*", {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::Split(c.text, c.pattern), c.pieces) << "'" << c.text << "' at " << c.pattern;
    }
}

TEST(Split, MalformedPatternGivesNoPieces) {
    // An unclosed group is not a valid expression; the error must show as an empty list, not as an
    // exception. Text without a match differs, as it comes back as one piece.
    EXPECT_TRUE(S::Split("1,2", "(").empty());
}

TEST(Trim, RemovesBlanksOnly) {
    // Only spaces count as blanks, and only at the ends: from " \tpw\n " the outer spaces go,
    // while the tab and the line break stay.
    const std::pair<std::string, std::string> cases[] = {
        {"  shop01  ", "shop01"}, {"     ", ""},       {"", ""},
        {"a b", "a b"},           {" \tpw\n ", "\tpw\n"},
    };
    for (const auto& c : cases) {
        // Trim changes its argument in place, so it works on a copy and the failure message can
        // still show the input.
        std::string text = c.first;
        S::Trim(text);
        EXPECT_EQ(text, c.second) << "'" << c.first << "'";
    }
}

TEST(IsValidIp, AcceptsDottedIpv4Only) {
    const std::string long_zero(93, '0');
    // 4294967297 is 2^32 + 1 and would wrap to a valid 1 in 32 bits. Leading zeros pass only when
    // the number is zero: "00" is accepted, "01" is not. Spaces may surround the address but not
    // split it, and a tab is refused even at the end.
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"192.168.1.100", true},
        {"10.0.0.1", true},
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"00.0.0.0", true},
        {"  10.0.0.1  ", true},
        {std::string(120, ' ') + "10.0.0.1", true},
        {long_zero + ".0.0.0", true},         // 99 characters
        {long_zero + "0.0.0.0", false},       // 100 characters
        {"", false},
        {"    ", false},
        {"192.168.1", false},
        {"1.2.3.4.5", false},
        {"192.168.1.256", false},
        {"4294967297.1.1.1", false},
        {"192.168.01.1", false},
        {"1.2.3.4.", false},
        {".1.2.3", false},
        {"1..2.3", false},
        {"1.2 .3.4", false},
        {"+1.2.3.4", false},
        {"1.2.3.a", false},
        {"1.2.3.4\t", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::IsValidIp(c.text.c_str()), c.valid) << "'" << c.text << "'";
    }
    EXPECT_FALSE(S::IsValidIp(nullptr));
}

// ---- digest -------------------------------------------------------------------

TEST(Md5Hex, GivesRfc1321DigestsInLowerCase) {
    // The last row has a NUL in the middle: all three bytes must be hashed, not just the "a"
    // before it.
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Md5Hex(c.first), c.second);
    }
}

}  // namespace
