/*
 * Writes a document as plain text, one output line per entry in stream order. A line's marks come
 * from its first printed size and its alignment, with further marks where the size changes.
 */
#include "escposview/text_format.h"

#include "hex_mark.h"

namespace qv::escposview {
namespace {

std::string FormatLine(const Line& line) {
    if (line.Empty()) return {};
    std::string out;
    // Starting from the first printed size means the first printed span adds no second mark.
    // Normal "A" followed by large "B" gives "A[L]B".
    Size current = line.FirstSize();
    if (current != Size::kNormal) out += SizeMark(current);
    if (line.align == Align::kCentre) out += "[C]";
    if (line.align == Align::kRight) out += "[R]";
    for (const Span& span : line.spans) {
        // Raw spans carry kNormal as a filler, so they must not count as a change of size.
        if (span.printed && span.size != current) {
            current = span.size;
            out += SizeMark(current);
        }
        out += span.text;
    }
    if (!line.fed) out += "[no LF]";
    return out;
}

std::string FormatCut(const std::string& raw) {
    // kStandardCut has an explicit length of 4, so its final zero byte takes part in the
    // comparison.
    if (raw == kStandardCut) return "----- cut -----";
    return "----- cut " + HexMark(raw) + " -----";
}

}  // namespace

const char* SizeMark(Size size) {
    switch (size) {
    case Size::kLarge: return "[L]";
    case Size::kDoubleWidth: return "[W]";
    case Size::kDoubleHeight: return "[H]";
    case Size::kNormal: break;
    }
    return "[N]";
}

std::string FormatText(const Document& document) {
    std::string out;
    for (const Entry& entry : document.entries) {
        switch (entry.kind) {
        case Entry::Kind::kInit: out += "[INIT]"; break;
        case Entry::Kind::kCut: out += FormatCut(entry.raw); break;
        case Entry::Kind::kLine: out += FormatLine(entry.line); break;
        }
        // Added for each entry, so an empty line still shows as a blank one.
        out += '\n';
    }
    return out;
}

}  // namespace qv::escposview
