/*
 * Turns a printer byte stream into a Document in one forward pass. Each step looks at the next
 * byte, consumes at least one, and either changes the print modes or adds to the line being built.
 * A line feed, a reset, a cut or the end of the stream closes that line and moves it into the
 * document. Sizes and alignment carry over from line to line until a command or a reset changes
 * them.
 */
#include "escposview/decoder.h"

#include <cstdint>

#include "gbk_converter.h"
#include "hex_mark.h"

namespace qv::escposview {
namespace {

constexpr uint8_t kLf = 0x0a;
constexpr uint8_t kEsc = 0x1b;
constexpr uint8_t kFs = 0x1c;
constexpr uint8_t kGs = 0x1d;

bool IsLeadByte(uint8_t b) { return b >= 0x81 && b <= 0xfe; }
// A trail byte may be plain ASCII (0x40 to 0x7e), so a pair must be taken whole: read separately,
// its second byte would print as a letter or sign.
bool IsTrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7e) || (b >= 0x80 && b <= 0xfe); }

Size SizeOf(bool double_width, bool double_height) {
    if (double_width && double_height) return Size::kLarge;
    if (double_width) return Size::kDoubleWidth;
    if (double_height) return Size::kDoubleHeight;
    return Size::kNormal;
}

// Serves one stream only: Run moves the finished document out. The input is a view, so its bytes
// must outlive the decoder.
class Decoder {
public:
    explicit Decoder(std::string_view in) : in_(in) {}

    Document Run() {
        while (pos_ < in_.size()) Step();
        FlushUnfed();
        return std::move(document_);
    }

private:
    // The caller checks Has first, as nothing here guards the index. The cast makes bytes from
    // 0x80 up compare as positive numbers.
    uint8_t At(size_t offset) const { return static_cast<uint8_t>(in_[pos_ + offset]); }
    bool Has(size_t count) const { return pos_ + count <= in_.size(); }
    // Near the end this returns fewer bytes than asked, and pos_ moves only by what was returned,
    // so it never passes the end.
    std::string_view Take(size_t count) {
        std::string_view bytes = in_.substr(pos_, count);
        pos_ += bytes.size();
        return bytes;
    }

    void Step() {
        const uint8_t b = At(0);
        if (b == kLf) {
            ++pos_;
            EndLine(true);
        } else if (b == kEsc || b == kFs || b == kGs) {
            Command(b);
        } else if (b < 0x20 || b == 0x7f || b == 0xff) {
            AddRaw(Take(1));
        } else if (b < 0x80) {
            std::string_view ch = Take(1);
            AddText(ch, std::string(ch), SizeOf(single_width_, single_height_));
        } else if (b == 0x80) {
            // The euro sign: a single-byte character in code page 936.
            Character(1, SizeOf(single_width_, single_height_));
        } else if (IsLeadByte(b) && Has(2) && IsTrailByte(At(1))) {
            Character(2, SizeOf(double_width_, double_height_));
        } else {
            // Only the lead byte goes raw when its trail byte is missing or out of range, so 81 0A
            // gives <81> and then still feeds the line.
            AddRaw(Take(1));
        }
    }

    void Character(size_t length, Size size) {
        std::string_view raw = Take(length);
        if (std::optional<std::string> text = gbk_.ToUtf8(raw)) {
            AddText(raw, std::move(*text), size);
        } else {
            // A pair within the byte ranges but without a mapping stays together as raw.
            AddRaw(raw);
        }
    }

    void Command(uint8_t introducer) {
        if (!Has(2)) {
            AddRaw(Take(2));
            return;
        }
        const uint8_t code = At(1);
        if (introducer == kEsc && code == '@') {
            Take(2);
            // The flush comes before the reset because EndLine reads align_: a centred line left
            // unfed would otherwise be recorded as left-aligned.
            FlushUnfed();
            ResetModes();
            document_.entries.push_back(Entry{Entry::Kind::kInit, {}, {}});
        } else if (introducer == kEsc && code == '!') {
            WithArgument(3, [this](uint8_t n) {
                single_width_ = (n & 0x20) != 0;
                single_height_ = (n & 0x10) != 0;
                // Known bits take effect even when others are set: n = 0x31 switches both
                // doublings on, and the command is also kept raw for bit 0x01.
                return (n & ~0x30) == 0;
            });
        } else if (introducer == kEsc && code == 'a') {
            WithArgument(3, [this](uint8_t n) {
                // Raw bytes do not set line_has_text_, so alignment still changes after them.
                if (line_has_text_) return false;  // printers only align at the start of a line
                if (n == 0 || n == '0') align_ = Align::kLeft;
                else if (n == 1 || n == '1') align_ = Align::kCentre;
                else if (n == 2 || n == '2') align_ = Align::kRight;
                else return false;
                return true;
            });
        } else if (introducer == kFs && code == '!') {
            WithArgument(3, [this](uint8_t n) {
                double_width_ = (n & 0x04) != 0;
                double_height_ = (n & 0x08) != 0;
                return (n & ~0x0c) == 0;
            });
        } else if (introducer == kFs && code == 'W') {
            WithArgument(3, [this](uint8_t n) {
                // The low bit serves digits too, as '0' is 0x30 and '1' is 0x31. Any other n still
                // sets the size by that bit but is kept raw.
                double_width_ = double_height_ = (n & 0x01) != 0;
                return n == 0 || n == 1 || n == '0' || n == '1';
            });
        } else if (introducer == kGs && code == 'V') {
            Cut();
        } else {
            // The argument count of an unknown command is not known, so just two bytes are taken
            // and whatever follows is decoded as ordinary input.
            AddRaw(Take(2));
        }
    }

    // Applies a command of `length` bytes whose last byte is its argument;
    // `apply` answers whether the printer fully honoured it. A command cut
    // short by the end of the stream, or not fully honoured, is kept raw.
    template <typename Apply>
    void WithArgument(size_t length, Apply apply) {
        if (!Has(length)) {
            AddRaw(Take(length));
            return;
        }
        // Read before Take, since At counts from pos_.
        const uint8_t n = At(length - 1);
        std::string_view raw = Take(length);
        if (!apply(n)) AddRaw(raw);
    }

    void Cut() {
        if (!Has(3)) {
            AddRaw(Take(3));
            return;
        }
        const uint8_t m = At(2);
        size_t length = 0;
        // The forms 65 and 66 carry one more byte after m; the other four end at m.
        if (m == 0 || m == 1 || m == '0' || m == '1') length = 3;
        else if (m == 65 || m == 66) length = 4;
        if (length == 0 || !Has(length)) {
            AddRaw(Take(length == 0 ? 3 : length));
            return;
        }
        std::string_view raw = Take(length);
        // Puts pending content into the document ahead of the cut, keeping stream order. Sizes and
        // alignment survive a cut.
        FlushUnfed();
        document_.entries.push_back(Entry{Entry::Kind::kCut, {}, std::string(raw)});
    }

    void AddText(std::string_view raw, std::string text, Size size) {
        line_has_text_ = true;
        std::vector<Span>& spans = line_.spans;
        // Neighbouring characters of one size share a span; a size change or raw bytes in between
        // start a new one.
        if (!spans.empty() && spans.back().printed && spans.back().size == size) {
            spans.back().text += text;
            spans.back().raw += raw;
        } else {
            spans.push_back(Span{std::move(text), std::string(raw), size, true});
        }
    }

    // The hex form is written when the line ends: rewriting it for every byte
    // made a long run of unknown bytes quadratic.
    void AddRaw(std::string_view raw) {
        std::vector<Span>& spans = line_.spans;
        if (spans.empty() || spans.back().printed) spans.push_back(Span{{}, {}, Size::kNormal, false});
        spans.back().raw += raw;
    }

    void EndLine(bool fed) {
        for (Span& span : line_.spans) {
            if (!span.printed) span.text = HexMark(span.raw);
        }
        // Alignment is read when the line closes. It cannot have changed since the first printed
        // character, because ESC a is refused from there on.
        line_.align = align_;
        line_.fed = fed;
        document_.entries.push_back(Entry{Entry::Kind::kLine, std::move(line_), {}});
        line_ = Line{};
        line_has_text_ = false;
    }

    void FlushUnfed() {
        // Without this test a stream ending in a line feed would gain an extra empty line.
        if (!line_.spans.empty()) EndLine(false);
    }

    void ResetModes() {
        single_width_ = single_height_ = double_width_ = double_height_ = false;
        align_ = Align::kLeft;
    }

    std::string_view in_;
    size_t pos_ = 0;
    // Opened once per stream; its constructor throws when the conversion is unavailable, and so
    // does Decode.
    GbkConverter gbk_;
    Document document_;
    Line line_;
    bool line_has_text_ = false;
    bool single_width_ = false;
    bool single_height_ = false;
    bool double_width_ = false;
    bool double_height_ = false;
    Align align_ = Align::kLeft;
};

}  // namespace

Document Decode(std::string_view bytes) { return Decoder(bytes).Run(); }

}  // namespace qv::escposview
