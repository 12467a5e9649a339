#pragma once
// Paper widths and the reading of texts shared by the receipt and the kitchen ticket.
#include <cstddef>
#include <string>
#include <vector>

namespace posprinter {

// Paper types: 1 = 58 mm (32 columns), 2 = 80 mm (48 columns).
inline constexpr int kPaper58 = 1;
inline constexpr int kPaper80 = 2;

// Arguments of PrintText: size and alignment.
inline constexpr bool kLarge = true;
inline constexpr bool kNormal = false;
inline constexpr int kLeft = 0;
inline constexpr int kCentre = 1;
inline constexpr int kRight = 2;

// Only the exact text "58" selects 58 mm paper.
int PaperFromGuige(const std::string& guige);
// The line of dashes across the paper.
std::string Rule(int paper);
// 商品 单价 数量 金额 over the item columns.
std::string ColumnHeader(int paper);

// The longest leading decimal number of `text` (white space skipped, optional
// sign, fraction and exponent), 0 when there is none. Independent of the locale.
double ReadNumber(const std::string& text);
// The leading decimal integer of `text` (white space skipped, optional sign),
// 0 when there is none; clamped to the range of long.
long ReadInteger(const std::string& text);

// A GBK text cut into lines of exactly `columns` bytes, the last one padded
// with spaces; a double-byte character is never split. `columns` >= 2.
std::vector<std::string> WrapText(const std::string& text, std::size_t columns);

// The one way an outside text reaches the paper: a UTF-8 text of the order as
// the printer takes it. GBK, "?" for each character with no GBK form (so one
// odd character never blanks a value), control characters and DEL dropped
// and a tab printed as a space, so only the layout writes printer commands.
std::string PrintedText(const std::string& utf8);

}  // namespace posprinter
