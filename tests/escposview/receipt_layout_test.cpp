/*
 * Decodes printer byte streams and checks where the layout puts each glyph for the two paper
 * widths. Columns are the unit throughout: a normal Latin character takes one, a Chinese one two,
 * and double width doubles that. The cases cover alignment, wrapping, cuts and bytes shown raw.
 */
#include "escposview/receipt_layout.h"

#include <gtest/gtest.h>

#include "escposview/decoder.h"
#include "gbk_bytes.h"

namespace qv::escposview {
namespace {

std::vector<Row> Layout(const std::string& bytes, Paper paper) { return LayoutReceipt(Decode(bytes), paper); }

TEST(ReceiptLayout, PaperWidths) {
    EXPECT_EQ(PaperColumns(Paper::k58mm) * kDotsPerColumn, 384);
    EXPECT_EQ(PaperColumns(Paper::k80mm) * kDotsPerColumn, 576);
}

TEST(ReceiptLayout, AlignsEachRowWithinThePaper) {
    // The literal is split before "ab" because a and b are hex digits and would extend the \x02
    // escape.
    const std::vector<Row> rows = Layout(
        "\x1b\x61\x01" + Gbk("外卖订单") + "\n\x1b\x61\x02" + "ab\n\x1b\x21\x30\x1c\x21\x0c\x1b\x61\x01" + Gbk("单") +
            "\n",
        Paper::k58mm);
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(rows[0].glyphs.size(), 4u);
    // Four characters of two columns fill 8 of 32, so centring leaves (32 - 8) / 2 = 12 on the
    // left.
    EXPECT_EQ(rows[0].glyphs[0].column, 12);
    EXPECT_EQ(rows[0].glyphs[0].columns, 2);
    EXPECT_EQ(rows[0].glyphs[0].text, "外");
    EXPECT_EQ(rows[1].glyphs[1].column, 31);
    EXPECT_EQ(rows[2].glyphs[0].columns, 4);
    // At double width the character takes four columns: (32 - 4) / 2 = 14.
    EXPECT_EQ(rows[2].glyphs[0].column, 14);
    EXPECT_TRUE(rows[2].Tall());
    EXPECT_FALSE(rows[0].Tall());
}

TEST(ReceiptLayout, WrapsWithoutSplittingADoubleByteCharacter) {
    // After 31 columns one is free, so the two-column character moves whole to the next row.
    const std::vector<Row> rows = Layout(std::string(31, 'a') + Gbk("汉") + "b\n", Paper::k58mm);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].glyphs.size(), 31u);
    ASSERT_EQ(rows[1].glyphs.size(), 2u);
    EXPECT_EQ(rows[1].glyphs[0].text, "汉");
    EXPECT_EQ(rows[1].glyphs[0].column, 0);
    EXPECT_EQ(rows[1].glyphs[1].column, 2);
}

TEST(ReceiptLayout, FullWidthLineFitsOneRow) {
    EXPECT_EQ(Layout(std::string(48, '-') + "\n", Paper::k80mm).size(), 1u);
    // The narrow paper has 32 columns, so 48 dashes split into 32 and 16.
    EXPECT_EQ(Layout(std::string(48, '-') + "\n", Paper::k58mm).size(), 2u);
}

TEST(ReceiptLayout, CutsEmptyLinesAndRawBytes) {
    // Both strings carry explicit lengths; the second ends in a NUL byte that belongs to the cut
    // command.
    const std::vector<Row> rows = Layout(std::string("\x1b\x40\n\x1b\x7a", 5) + std::string("\x1d\x56\x41\x00", 4),
                                         Paper::k80mm);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].glyphs.empty());
    EXPECT_FALSE(rows[1].fed);
    ASSERT_EQ(rows[1].glyphs.size(), 7u);  // "<1B 7A>"
    EXPECT_FALSE(rows[1].glyphs[0].printed);
    EXPECT_TRUE(rows[2].cut);
}

}  // namespace
}  // namespace qv::escposview
