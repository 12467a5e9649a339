// The item-line columns: name wrapping, padding of the number columns and
// the reading of numbers from texts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "helper/cdovatrekstring.h"
#include "print/layout/cposprinter.h"
#include "print/layout/cposprinter_columns.h"

namespace {

// Checks the pieces from which an item line is put together: the wrapped name, the padded price,
// quantity and amount, and the number reading that goes with them. Fixed cases give exact results,
// a random test checks the wrapping rules on many names, and ItemLine joins the pieces to see that
// they fill the paper. Names are in GBK, where a Chinese character takes two bytes and two
// columns, so a string's size is also its width.
std::string Gbk(const std::string& utf8) { return CDovatrekString::Utf8ToAnsi(utf8); }
std::string Spaces(std::size_t n) { return std::string(n, ' '); }

// Paper 1 is 58 mm with a name column of 15, paper 2 is 80 mm with one of 28.
struct WrapCase {
    const char* label;
    std::string name;  // GBK
    int paper;
    std::vector<std::string> lines;
};

void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.label; }

class WrapName : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapName, SplitsIntoFullWidthLines) {
    EXPECT_EQ(CPosPrinter::WrapName(GetParam().name, GetParam().paper), GetParam().lines);
}

// Lines are padded to the full column, so that the numbers after them line up; even an empty name
// gives one blank line. On 80 mm, sixteen Chinese characters take 32 columns: fourteen fill the
// first line, and the other two take 4 columns and 24 spaces. A leading "A" makes an odd width fit
// exactly: 1 + 7 * 2 = 15.
INSTANTIATE_TEST_SUITE_P(
    Names, WrapName,
    ::testing::Values(
        WrapCase{"Empty58", "", 1, {Spaces(15)}},
        WrapCase{"FourHanzi58", Gbk("宫保鸡丁"), 1, {Gbk("宫保鸡丁") + Spaces(7)}},
        WrapCase{"FifteenAscii58", "Fried rice XXL!", 1, {"Fried rice XXL!"}},
        WrapCase{"SixteenAscii58", "abcdefghijklmnop", 1, {"abcdefghijklmno", "p" + Spaces(14)}},
        // Seven characters fill 14 columns; the eighth would straddle the edge.
        WrapCase{"EightHanzi58", Gbk("香辣小龙虾尾拼盘"), 1,
                 {Gbk("香辣小龙虾尾") + Gbk("拼") + " ", Gbk("盘") + Spaces(13)}},
        WrapCase{"AsciiThenHanzi58", Gbk("A豆腐脑配油条套餐"), 1,
                 {Gbk("A豆腐脑配油条套"), Gbk("餐") + Spaces(13)}},
        // A lead byte that ends the text counts as one column.
        WrapCase{"TrailingLeadByte58", "abcdefghijklmno\xb5", 1, {"abcdefghijklmno", "\xb5" + Spaces(14)}},
        WrapCase{"FourteenHanzi80", Gbk("特大份香辣干锅花菜配五花肉片"), 2, {Gbk("特大份香辣干锅花菜配五花肉片")}},
        WrapCase{"SixteenHanzi80", Gbk("招牌秘制酱香大骨头配时令蔬菜拼盘"), 2,
                 {Gbk("招牌秘制酱香大骨头配时令蔬菜"), Gbk("拼盘") + Spaces(24)}},
        WrapCase{"AsciiBeforeEdge80", std::string(27, 'a') + Gbk("面"), 2,
                 {std::string(27, 'a') + " ", Gbk("面") + Spaces(26)}}),
    [](const auto& info) { return std::string(info.param.label); });

// Random mixes of ASCII letters and double-byte characters: every line is
// exactly the column wide, padding only where a character had to move down,
// and the lines give back the name.
TEST(WrapNameProperty, NeverSplitsADoubleByteCharacter) {
    // A fixed seed gives the same names in each run, so a failure can be repeated.
    std::mt19937 random(20240518);
    for (int paper : {1, 2}) {
        const std::size_t width = paper == 1 ? 15 : 28;
        for (int round = 0; round < 500; ++round) {
            std::string name;
            // One entry per byte and one for the end of the text. "a" and one double-byte
            // character give true, true, false, true.
            std::vector<bool> boundary;  // boundary[i]: a character starts at byte i
            const int characters = random() % 40;
            for (int k = 0; k < characters; ++k) {
                boundary.push_back(true);
                if (random() % 2) {
                    name += static_cast<char>('a' + random() % 26);
                } else {
                    // Lead bytes run from 0xb0 to 0xef and second bytes from 0xa1 to 0xf0. None of
                    // them is a space, so stripping spaces below removes padding and never part of
                    // the name.
                    name += static_cast<char>(0xb0 + random() % 0x40);
                    name += static_cast<char>(0xa1 + random() % 0x50);
                    boundary.push_back(false);
                }
            }
            boundary.push_back(true);

            const std::vector<std::string> lines = CPosPrinter::WrapName(name, paper);
            std::string joined;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                ASSERT_EQ(lines[i].size(), width) << "line " << i;
                // For a line of spaces only, find_last_not_of gives npos, and adding 1 wraps to 0:
                // the content is empty, as the empty name needs.
                std::string content = lines[i].substr(0, lines[i].find_last_not_of(' ') + 1);
                if (i + 1 < lines.size()) {
                    // Only the last line may be short. The others lack at most one column, where a
                    // double-byte character did not fit: 14 or 15 on 58 mm.
                    ASSERT_GE(content.size() + 1, width) << "line " << i;
                }
                joined += content;
                // The joined size is the number of name bytes used so far, hence the index of the
                // next line's first byte; false there means the cut fell between a lead byte and
                // its second byte.
                ASSERT_TRUE(boundary[joined.size()]) << "line " << i << " ends inside a character";
            }
            ASSERT_EQ(joined, name);
        }
    }
}

struct PadCase {
    enum Column { kPrice, kQuantity, kAmount } column;
    std::string text;
    int paper;
    std::string padded;
};

void PrintTo(const PadCase& c, std::ostream* out) {
    // Indexed by the enumerator, so the order must match PadCase::Column.
    const char* columns[] = {"PadPrice", "PadQuantity", "PadAmount"};
    *out << columns[c.column] << "(\"" << c.text << "\", " << c.paper << ")";
}

class PadColumn : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadColumn, PutsSpacesInFront) {
    const PadCase& c = GetParam();
    const std::string padded = c.column == PadCase::kPrice      ? CPosPrinter::PadPrice(c.text, c.paper)
                               : c.column == PadCase::kQuantity ? CPosPrinter::PadQuantity(c.text, c.paper)
                                                                : CPosPrinter::PadAmount(c.text, c.paper);
    EXPECT_EQ(padded, c.padded);
}

// The number of spaces follows from the value read, not from the text's length. On 58 mm a price
// below 10 gets three, below 100 two, and from 100 on one, so "10" comes out 4 wide but "10.00" 7
// wide. " 50" keeps its own space and gets two more, and "abc" reads as 0 and gets three. A
// quantity of 100 gets none on 58 mm.
INSTANTIATE_TEST_SUITE_P(
    Ranges, PadColumn,
    ::testing::Values(
        PadCase{PadCase::kPrice, "9.99", 1, "   9.99"}, PadCase{PadCase::kPrice, "9.99", 2, "    9.99"},
        PadCase{PadCase::kPrice, "10", 1, "  10"}, PadCase{PadCase::kPrice, "12.5", 2, "   12.5"},
        PadCase{PadCase::kPrice, "99.99", 2, "   99.99"}, PadCase{PadCase::kPrice, "100", 1, " 100"},
        PadCase{PadCase::kPrice, "999.99", 2, "  999.99"}, PadCase{PadCase::kPrice, "1000", 1, " 1000"},
        PadCase{PadCase::kPrice, "1000", 2, " 1000"}, PadCase{PadCase::kPrice, "abc", 1, "   abc"},
        PadCase{PadCase::kPrice, " 50", 1, "   50"}, PadCase{PadCase::kPrice, "-5", 2, "    -5"},
        PadCase{PadCase::kAmount, "25.00", 2, "   25.00"}, PadCase{PadCase::kAmount, "1288.00", 1, " 1288.00"},
        PadCase{PadCase::kQuantity, "2", 2, "   2"}, PadCase{PadCase::kQuantity, "9", 1, "  9"},
        PadCase{PadCase::kQuantity, "10", 1, " 10"}, PadCase{PadCase::kQuantity, "99", 2, "  99"},
        PadCase{PadCase::kQuantity, "100", 1, "100"}, PadCase{PadCase::kQuantity, "100", 2, " 100"},
        // Read as an integer: 99.9 is 99, not 100.
        PadCase{PadCase::kQuantity, "99.9", 1, " 99.9"}, PadCase{PadCase::kQuantity, "x", 1, "  x"}));

// With prices and amounts below 1000 in two decimals and quantities below
// 1000, the first item line is exactly the line width.
TEST(ItemLine, FillsTheLineWidth) {
    // The columns add up to 15 + 7 + 3 + 7 = 32 on 58 mm and 28 + 8 + 4 + 8 = 48 on 80 mm.
    for (int paper : {1, 2}) {
        const std::size_t line_width = paper == 1 ? 32 : 48;
        // Values on both sides of 10 and 100, where the padding changes and a wrong limit would
        // shift the line by one.
        for (const char* price : {"0.50", "9.99", "10.00", "99.99", "100.00", "999.99"}) {
            for (const char* quantity : {"1", "9", "10", "99", "100", "999"}) {
                for (const char* amount : {"0.00", "9.99", "50.00", "999.99"}) {
                    const std::string line = CPosPrinter::WrapName("x", paper)[0] +
                                             CPosPrinter::PadPrice(price, paper) +
                                             CPosPrinter::PadQuantity(quantity, paper) +
                                             CPosPrinter::PadAmount(amount, paper);
                    EXPECT_EQ(line.size(), line_width) << price << " x " << quantity << " = " << amount;
                }
            }
        }
    }
}

// One text with the results of both readers, since they stop at different places.
struct ReadCase {
    const char* text;
    double number;
    long integer;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ReadText : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadText, TakesTheLeadingNumber) {
    EXPECT_DOUBLE_EQ(posprinter::ReadNumber(GetParam().text), GetParam().number);
    EXPECT_EQ(posprinter::ReadInteger(GetParam().text), GetParam().integer);
}

// The integer reader stops at the first character that is not a digit, so "1e2" is 100 as a number
// but 1 as an integer. Infinity, NaN and hexadecimal, which strtod would accept, read as 0 here. A
// number too small for a double becomes 0, and an integer too large stays at LONG_MAX.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadText,
    ::testing::Values(ReadCase{"12.5", 12.5, 12}, ReadCase{"  7.25yuan", 7.25, 7}, ReadCase{"+4", 4, 4},
                      ReadCase{"-3.5", -3.5, -3}, ReadCase{".5", 0.5, 0}, ReadCase{"1e2", 100, 1},
                      ReadCase{"2e", 2, 2}, ReadCase{"", 0, 0}, ReadCase{"abc", 0, 0},
                      ReadCase{"- 1", 0, 0}, ReadCase{"inf", 0, 0}, ReadCase{"nan", 0, 0},
                      ReadCase{"0x1A", 0, 0}, ReadCase{"1e-400", 0, 1},
                      ReadCase{"99999999999999999999", 1e20, LONG_MAX}));

TEST(ReadTextLimits, HugeExponentIsInfinite) {
    // Too large an exponent is not cut to the largest double, so a caller can receive infinity
    // from a text even though the word "inf" reads as 0.
    EXPECT_TRUE(std::isinf(posprinter::ReadNumber("1e400")));
}

}  // namespace
