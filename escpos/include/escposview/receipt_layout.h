#pragma once
#include <string>
#include <vector>

#include "escposview/document.h"

namespace qv::escposview {

enum class Paper { k58mm, k80mm };

// 32 columns on 58 mm paper, 48 on 80 mm; a column is 12 dots.
int PaperColumns(Paper paper);
inline constexpr int kDotsPerColumn = 12;

// One character placed on paper.
struct Glyph {
    std::string text;  // one character, UTF-8
    int column = 0;    // left edge, in columns from the paper's left edge
    int columns = 1;   // width in columns, double width included
    Size size = Size::kNormal;
    bool printed = true;  // false: a character of the hex form of raw bytes
};

// One row of print, or the place of a cut.
struct Row {
    bool cut = false;
    bool fed = true;  // false: the line was never fed
    std::vector<Glyph> glyphs;

    bool Tall() const;  // holds a double-height character
};

// Places the printed lines on paper as the printer would: a line wider than
// the paper wraps, and each row is aligned on its own. Raw bytes take one
// column per character of their hex form.
std::vector<Row> LayoutReceipt(const Document& document, Paper paper);

}  // namespace qv::escposview
