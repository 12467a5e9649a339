#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv::escposview {

// Character size as a printer prints it: each dimension normal or doubled.
enum class Size { kNormal, kDoubleWidth, kDoubleHeight, kLarge };

enum class Align { kLeft, kCentre, kRight };

// A run of one line. Text spans hold printed characters of one size; raw
// spans hold bytes the emulated printer does not print or did not apply
// (unknown commands, invalid GBK, an ignored command), never dropped.
struct Span {
    std::string text;  // UTF-8; for a raw span its hex form, e.g. "<1B 7A>"
    std::string raw;   // the bytes as received (GBK for text spans)
    Size size = Size::kNormal;  // of a text span; kNormal for raw spans
    bool printed = true;        // false for a raw span

    bool operator==(const Span& other) const;
};

// The content between two line feeds.
struct Line {
    std::vector<Span> spans;
    Align align = Align::kLeft;
    // False when the stream ended, or was reset or cut, before a line feed
    // printed this content.
    bool fed = true;

    // The spans' text without marks, raw spans in hex.
    std::string Text() const;
    // Size of the first printed character; kNormal for a line without one.
    Size FirstSize() const;
    // True when every printed character has the same size.
    bool UniformSize() const;
    // Width on paper in columns: one per GBK byte, doubled for double width.
    int Columns() const;
    bool Empty() const { return spans.empty(); }
};

// One step of a decoded job, in stream order.
struct Entry {
    enum class Kind { kLine, kInit, kCut };
    Kind kind = Kind::kLine;
    Line line;        // for kLine
    std::string raw;  // for kCut: the command's bytes
};

struct Document {
    std::vector<Entry> entries;

    std::vector<Line> Lines() const;
    int InitCount() const;
    int CutCount() const;
};

// Bytes of the cut command the client sends: GS V 65 0.
inline constexpr std::string_view kStandardCut{"\x1d\x56\x41\x00", 4};

}  // namespace qv::escposview
