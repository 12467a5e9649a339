/*
 * Feeds printer byte streams to Decode and checks the result in two ways. The DecodeText cases
 * render the document through FormatText and compare the marked-up text, which covers commands,
 * sizes and GBK characters briefly. The DecodeStructure tests look at the entries, lines and spans
 * themselves, for what the text form leaves out, such as column counts and the alignment of empty
 * lines. Bytes the decoder can't interpret are expected to stay visible as hex instead of
 * vanishing.
 */
#include "escposview/decoder.h"

#include <gtest/gtest.h>

#include "escposview/text_format.h"
#include "gbk_bytes.h"

namespace qv::escposview {
namespace {

// The client's commands, byte for byte.
const std::string kInit = "\x1b\x40";
// Single-byte and double-byte characters have separate size commands, so both are sent: ESC ! with
// 0x30 and FS ! with 0x0C.
const std::string kLarge = std::string("\x1b\x21\x30\x1c\x21\x0c");
// The length is given because the bytes contain zeros: built from the bare literal, the string
// would end after the first two bytes. The same goes for kLeft and kCut.
const std::string kNormal = std::string("\x1b\x21\x00\x1c\x57\x00", 6);
const std::string kLeft = std::string("\x1b\x61\x00", 3);
const std::string kCentre = "\x1b\x61\x01";
const std::string kRight = "\x1b\x61\x02";
const std::string kCut = std::string("\x1d\x56\x41\x00", 4);

struct TextCase {
    const char* name;
    std::string bytes;
    std::string text;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. Failures then show the case name instead of a dump of its fields.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class DecodeText : public testing::TestWithParam<TextCase> {};

TEST_P(DecodeText, RendersMarks) { EXPECT_EQ(FormatText(Decode(GetParam().bytes)), GetParam().text); }

// Left alignment and normal size carry no mark, and an empty line shows none even when large and
// centred. Some literals are split, as in "\x1b\x7a" "ab", because a hex escape would otherwise
// swallow the following a and b as further digits.
INSTANTIATE_TEST_SUITE_P(
    Commands, DecodeText,
    testing::Values(
        TextCase{"Init", kInit, "[INIT]\n"},
        TextCase{"LargeCentre", kLarge + kCentre + "#12  " + Gbk("张记小馆") + "\n", "[L][C]#12  张记小馆\n"},
        TextCase{"NormalCentre", kNormal + kCentre + Gbk("外卖订单") + "\n", "[C]外卖订单\n"},
        TextCase{"NormalRight", kNormal + kRight + Gbk("总计：￥12.00") + "\n", "[R]总计：￥12.00\n"},
        TextCase{"NormalLeftIsPlain", kLarge + kCentre + "a\n" + kNormal + kLeft + "b\n", "[L][C]a\nb\n"},
        TextCase{"AlignmentStaysUntilChanged", kRight + "a\nb\n", "[R]a\n[R]b\n"},
        TextCase{"AlignAsciiDigit", "\x1b\x61" "1x\n", "[C]x\n"},
        TextCase{"EmptyLines", "\n" + kLarge + kCentre + "\n\n", "\n\n\n"},
        TextCase{"Cut", kCut, "----- cut -----\n"},
        TextCase{"OtherCutFormsShowBytes", std::string("\x1d\x56\x00", 3) + "\x1d\x56\x42\x05",
                 "----- cut <1D 56 00> -----\n----- cut <1D 56 42 05> -----\n"},
        TextCase{"InitResetsSizeAndAlignment", kLarge + kRight + kInit + "a\n", "[INIT]\na\n"},
        TextCase{"QuadrupleOnlyEnlargesDoubleByte", "\x1c\x57\x01" + Gbk("大") + "a\n", "[L]大[N]a\n"},
        TextCase{"SingleByteSizeAloneLeavesGbkNormal", "\x1b\x21\x30#1" + Gbk("号") + "\n", "[L]#1[N]号\n"},
        TextCase{"DoubleHeightAndWidth", "\x1b\x21\x10h\x1b\x21\x20w\n", "[H]h[W]w\n"},
        TextCase{"DoubleByteSizeBits", "\x1c\x21\x04" + Gbk("宽") + "\x1c\x21\x08" + Gbk("高") + "\n", "[W]宽[H]高\n"},
        TextCase{"UnknownCommand", "\x1b\x7a" "ab\n", "<1B 7A>ab\n"},
        TextCase{"AdjacentUnknownBytesMerge", "\r\x1d\x21\x11x\n", "<0D 1D 21 11>x\n"},
        TextCase{"SizeBitsNotEmulatedShowRaw", "\x1b\x21\x38" "a\n", "[L]<1B 21 38>a\n"},
        TextCase{"AlignMidLineIsIgnored", "ab" + kCentre + "c\n", "ab<1B 61 01>c\n"},
        TextCase{"AlignAfterOnlyRawBytesApplies", "\x1b\x7a" + kCentre + "c\n", "[C]<1B 7A>c\n"},
        TextCase{"AlignOutOfRange", "\x1b\x61\x03" "x\n", "<1B 61 03>x\n"},
        TextCase{"TrailingTextNotFed", kCentre + "abc", "[C]abc[no LF]\n"},
        TextCase{"TextDroppedByInit", "ab" + kInit + "c\n", "ab[no LF]\n[INIT]\nc\n"},
        TextCase{"TextBeforeCutNotFed", "ab" + kCut, "ab[no LF]\n----- cut -----\n"},
        TextCase{"CommandCutShortByEnd", "a\n\x1b\x21", "a\n<1B 21>[no LF]\n"},
        TextCase{"CutCommandCutShortByEnd", "\x1d\x56\x41", "<1D 56 41>[no LF]\n"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// A lead byte must not take the line feed as its second half: after 0x81 the line still ends, so
// no [no LF] appears. An unmapped pair is shown as both of its bytes, and the b after it prints
// normally.
INSTANTIATE_TEST_SUITE_P(
    GbkText, DecodeText,
    testing::Values(TextCase{"FullWidthPunctuation", Gbk("顾客备注：少辣，谢谢！") + "\n", "顾客备注：少辣，谢谢！\n"},
                    TextCase{"EuroIsSingleByte", "\x80" "5\n", "€5\n"},
                    TextCase{"LeadByteBeforeLineFeed", "a\x81\n", "a<81>\n"},
                    TextCase{"LeadByteAtEnd", "a\x81", "a<81>[no LF]\n"},
                    TextCase{"UnmappedPair", "\xa2\xe3" "b\n", "<A2 E3>b\n"},
                    TextCase{"InvalidBytes", "\xff\x7f\n", "<FF 7F>\n"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// A receipt's opening, as the client writes it.
TEST(DecodeStructure, ExposesLinesEntriesAndCounts) {
    // Seven entries result: init, the heading, an empty line, the order number, cut, init and the
    // unfinished x. Size and alignment commands make no entry of their own; they show up in the
    // lines they affect.
    const std::string bytes = kInit + kLarge + kCentre + "#12  " + Gbk("张记小馆") + "\n\n" + kNormal + kLeft +
                              Gbk("订单号：1001") + "\n" + kCut + kInit + kNormal + kRight + "x";
    const Document document = Decode(bytes);

    ASSERT_EQ(document.entries.size(), 7u);
    EXPECT_EQ(document.entries[0].kind, Entry::Kind::kInit);
    EXPECT_EQ(document.entries[4].kind, Entry::Kind::kCut);
    EXPECT_EQ(document.entries[4].raw, kCut);
    EXPECT_EQ(document.InitCount(), 2);
    EXPECT_EQ(document.CutCount(), 1);

    const std::vector<Line> lines = document.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].Text(), "#12  张记小馆");
    EXPECT_EQ(lines[0].FirstSize(), Size::kLarge);
    EXPECT_TRUE(lines[0].UniformSize());
    EXPECT_EQ(lines[0].align, Align::kCentre);
    // Five single-byte characters and four double-byte ones take 5 + 8 = 13 columns, doubled to 26
    // by the large size.
    EXPECT_EQ(lines[0].Columns(), 26);
    ASSERT_EQ(lines[0].spans.size(), 1u);
    EXPECT_EQ(lines[0].spans[0].raw, "#12  " + Gbk("张记小馆"));

    // An empty line still records the alignment in force, although the text form doesn't show it.
    EXPECT_TRUE(lines[1].Empty());
    EXPECT_EQ(lines[1].align, Align::kCentre);

    EXPECT_EQ(lines[2].Text(), "订单号：1001");
    // Normal size after kLarge also proves that FS W 0 undoes the double-byte size set by FS !.
    EXPECT_EQ(lines[2].FirstSize(), Size::kNormal);
    EXPECT_EQ(lines[2].align, Align::kLeft);
    EXPECT_EQ(lines[2].Columns(), 12);
    EXPECT_TRUE(lines[2].fed);

    // Text left over at the end of the stream is kept as a line, with fed false because no line
    // feed came.
    EXPECT_EQ(lines[3].Text(), "x");
    EXPECT_EQ(lines[3].align, Align::kRight);
    EXPECT_FALSE(lines[3].fed);
}

// An unknown command splits the text into three spans but takes no paper width: only abcd counts,
// four characters at two columns each. Its span has normal size, yet it neither breaks UniformSize
// nor causes a size mark before cd.
TEST(DecodeStructure, RawSpansAreNotPrinted) {
    const Line line = Decode("\x1b\x21\x30" "ab\x1b\x7a" "cd\n").Lines().at(0);
    ASSERT_EQ(line.spans.size(), 3u);
    EXPECT_EQ(line.spans[1], (Span{"<1B 7A>", "\x1b\x7a", Size::kNormal, false}));
    EXPECT_EQ(line.Columns(), 8);
    EXPECT_TRUE(line.UniformSize());
    EXPECT_EQ(FormatText(Decode("\x1b\x21\x30" "ab\x1b\x7a" "cd\n")), "[L]ab<1B 7A>cd\n");
}

TEST(DecodeStructure, MixedSizesAreReported) {
    const Line line = Decode(kLarge + "a" + kNormal + "b\n").Lines().at(0);
    EXPECT_FALSE(line.UniformSize());
    EXPECT_EQ(line.FirstSize(), Size::kLarge);
    // The large a takes two columns and the normal b one, so widths are summed by span and not
    // taken from FirstSize.
    EXPECT_EQ(line.Columns(), 3);
}

}  // namespace
}  // namespace qv::escposview
