/*
 * Places decoded lines on a grid of paper columns. Each line is split into characters with their
 * widths, filled into rows from the left, and each row is shifted for alignment once it is
 * complete. Cuts become rows of their own, and resets leave no row.
 */
#include "escposview/receipt_layout.h"

namespace qv::escposview {
namespace {

// Expects the first byte of a valid UTF-8 character.
size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xf0) return 4;
    if (lead >= 0xe0) return 3;
    if (lead >= 0xc0) return 2;
    return 1;
}

bool DoubleWidth(Size size) { return size == Size::kDoubleWidth || size == Size::kLarge; }

// The characters of a span, each with its width in columns.
std::vector<Glyph> SplitSpan(const Span& span) {
    std::vector<Glyph> glyphs;
    if (!span.printed) {
        // The hex form is ASCII, so one char is one character.
        for (char ch : span.text) glyphs.push_back(Glyph{std::string(1, ch), 0, 1, Size::kNormal, false});
        return glyphs;
    }
    const int factor = DoubleWidth(span.size) ? 2 : 1;
    size_t raw = 0;
    size_t text = 0;
    // Walks the GBK and UTF-8 forms side by side, one character per turn: GBK gives the width,
    // UTF-8 the text. A Chinese character typically moves raw by 2 and text by 3; the euro sign
    // moves them by 1 and 3. Both strings must hold the same characters in the same order.
    while (raw < span.raw.size() && text < span.text.size()) {
        const auto lead = static_cast<unsigned char>(span.raw[raw]);
        const size_t raw_length = lead >= 0x81 && lead <= 0xfe ? 2 : 1;
        const size_t text_length = Utf8Length(static_cast<unsigned char>(span.text[text]));
        glyphs.push_back(Glyph{span.text.substr(text, text_length), 0,
                               static_cast<int>(raw_length) * factor, span.size, true});
        raw += raw_length;
        text += text_length;
    }
    return glyphs;
}

void AlignRow(Row& row, Align align, int paper_columns) {
    if (row.glyphs.empty() || align == Align::kLeft) return;
    const Glyph& last = row.glyphs.back();
    // Glyphs run on without gaps from column 0, so the last one's right edge is the row's width.
    // With 5 of 32 columns used, 27 are free: centring shifts by 13, right alignment by 27.
    const int free = paper_columns - (last.column + last.columns);
    const int shift = align == Align::kCentre ? free / 2 : free;
    for (Glyph& glyph : row.glyphs) glyph.column += shift;
}

void LayoutLine(const Line& line, int paper_columns, std::vector<Row>& rows) {
    Row row;
    row.fed = line.fed;
    int column = 0;
    for (const Span& span : line.spans) {
        for (Glyph& glyph : SplitSpan(span)) {
            // A character is never split: at column 31 of 32, one of width 2 goes to the next row
            // and the last column stays blank. The check for an empty row prevents a blank row
            // before a character wider than the paper.
            if (column + glyph.columns > paper_columns && !row.glyphs.empty()) {
                AlignRow(row, line.align, paper_columns);
                rows.push_back(std::move(row));
                row = Row{};
                // The fresh row defaults to fed, so the line's own state must be set again.
                row.fed = line.fed;
                column = 0;
            }
            glyph.column = column;
            column += glyph.columns;
            row.glyphs.push_back(std::move(glyph));
        }
    }
    AlignRow(row, line.align, paper_columns);
    // Also runs for a line without spans, which therefore still takes up a blank row.
    rows.push_back(std::move(row));
}

}  // namespace

int PaperColumns(Paper paper) { return paper == Paper::k58mm ? 32 : 48; }

bool Row::Tall() const {
    for (const Glyph& glyph : glyphs) {
        if (glyph.size == Size::kDoubleHeight || glyph.size == Size::kLarge) return true;
    }
    return false;
}

std::vector<Row> LayoutReceipt(const Document& document, Paper paper) {
    std::vector<Row> rows;
    for (const Entry& entry : document.entries) {
        if (entry.kind == Entry::Kind::kLine) {
            LayoutLine(entry.line, PaperColumns(paper), rows);
        } else if (entry.kind == Entry::Kind::kCut) {
            Row cut;
            cut.cut = true;
            rows.push_back(std::move(cut));
        }
    }
    return rows;
}

}  // namespace qv::escposview

