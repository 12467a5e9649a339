/*
 * Answers questions about decoded lines and documents by walking their spans and entries afresh on
 * each call, with nothing cached. Size and width look at printed spans alone, while the text
 * includes the hex of raw ones.
 */
#include "escposview/document.h"

namespace qv::escposview {

bool Span::operator==(const Span& other) const {
    return text == other.text && raw == other.raw && size == other.size && printed == other.printed;
}

std::string Line::Text() const {
    std::string out;
    for (const Span& span : spans) out += span.text;
    return out;
}

Size Line::FirstSize() const {
    for (const Span& span : spans) {
        if (span.printed) return span.size;
    }
    return Size::kNormal;
}

// Compares with the first printed size, so a line that is empty or wholly raw counts as uniform.
bool Line::UniformSize() const {
    const Size first = FirstSize();
    for (const Span& span : spans) {
        if (span.printed && span.size != first) return false;
    }
    return true;
}

int Line::Columns() const {
    int columns = 0;
    for (const Span& span : spans) {
        if (!span.printed) continue;
        const bool wide = span.size == Size::kDoubleWidth || span.size == Size::kLarge;
        // Counts the GBK bytes, not the UTF-8 ones: two double-byte characters are 4 bytes and
        // take 4 columns, or 8 at double width.
        columns += static_cast<int>(span.raw.size()) * (wide ? 2 : 1);
    }
    return columns;
}

// Returns copies, leaving out resets and cuts, so edits to them do not reach the document.
std::vector<Line> Document::Lines() const {
    std::vector<Line> lines;
    for (const Entry& entry : entries) {
        if (entry.kind == Entry::Kind::kLine) lines.push_back(entry.line);
    }
    return lines;
}

int Document::InitCount() const {
    int count = 0;
    for (const Entry& entry : entries) count += entry.kind == Entry::Kind::kInit ? 1 : 0;
    return count;
}

int Document::CutCount() const {
    int count = 0;
    for (const Entry& entry : entries) count += entry.kind == Entry::Kind::kCut ? 1 : 0;
    return count;
}

}  // namespace qv::escposview
