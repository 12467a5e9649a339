#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <vector>

#include "helper/cdovatrekstring.h"
#include "helper/utf8codec.h"

// glibc's "CP936" (an alias of its "GBK" table) follows Windows code page 936
// where the GBK variants differ: 0x80 is the euro sign, A1A4 the middle dot
// U+00B7, A1AA the em dash U+2014. "WCHAR_T" is glibc's fixed UCS-4 form, so
// neither side depends on the process locale.
static_assert(sizeof(wchar_t) == 4, "one wchar_t per code point");

namespace {

const char kGbk[] = "CP936";
const char kWide[] = "WCHAR_T";

// iconv handles carry conversion state, so every thread keeps its own pair.
class GbkConverters {
public:
    GbkConverters() : to_gbk(iconv_open(kGbk, kWide)), from_gbk(iconv_open(kWide, kGbk)) {}
    ~GbkConverters() {
        if (to_gbk != kNoHandle) iconv_close(to_gbk);
        if (from_gbk != kNoHandle) iconv_close(from_gbk);
    }
    GbkConverters(const GbkConverters&) = delete;
    GbkConverters& operator=(const GbkConverters&) = delete;

    static inline const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);
    const iconv_t to_gbk;
    const iconv_t from_gbk;
};

GbkConverters& Converters() {
    thread_local GbkConverters converters;
    return converters;
}

// Appends the conversion of `size` input bytes to `out`. An input unit that
// the target cannot represent (or that is malformed) fails the whole
// conversion, unless `replacement` is given: it is then written instead and
// the `unit` bytes are skipped.
bool Convert(iconv_t cd, const char* input, std::size_t size, std::size_t unit,
             const char* replacement, std::string& out) {
    if (cd == GbkConverters::kNoHandle) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input);
    std::size_t in_left = size;
    // Room for the whole result (GBK takes at most 2 bytes a character, a
    // wide character 4 bytes a GBK byte), so one call converts a whole run:
    // sanitizers check the entire input on every call.
    std::vector<char> buffer(std::max<std::size_t>(1024, unit == 1 ? size * 4 : size / 2 + 16));
    while (in_left > 0) {
        char* next = buffer.data();
        std::size_t room = buffer.size();
        const std::size_t result = iconv(cd, &in, &in_left, &next, &room);
        out.append(buffer.data(), static_cast<std::size_t>(next - buffer.data()));
        if (result != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        if (errno == EILSEQ && replacement && in_left >= unit) {
            out += replacement;
            in += unit;
            in_left -= unit;
            continue;
        }
        return false;
    }
    char* next = buffer.data();
    std::size_t room = buffer.size();
    if (iconv(cd, nullptr, nullptr, &next, &room) == static_cast<std::size_t>(-1)) return false;
    out.append(buffer.data(), static_cast<std::size_t>(next - buffer.data()));
    return true;
}

// glibc's converters drop the tag characters (U+E0000..U+E007F) without an
// error, so they would vanish from the paper instead of leaving a mark.
bool IsTagCharacter(char32_t code_point) { return (code_point >> 7) == (0xE0000 >> 7); }

bool WideToGbk(const std::wstring& text, const char* replacement, std::string& out) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsTagCharacter(static_cast<char32_t>(text[i]))) continue;
        if (!replacement) return false;
        if (!Convert(Converters().to_gbk, reinterpret_cast<const char*>(text.data() + start),
                     (i - start) * sizeof(wchar_t), sizeof(wchar_t), replacement, out)) {
            return false;
        }
        out += replacement;
        start = i + 1;
    }
    return Convert(Converters().to_gbk, reinterpret_cast<const char*>(text.data() + start),
                   (text.size() - start) * sizeof(wchar_t), sizeof(wchar_t), replacement, out);
}

}  // namespace

std::string CDovatrekString::UnicodeToAnsi(const std::wstring& text) {
    std::string out;
    if (!WideToGbk(text, nullptr, out)) return std::string();
    return out;
}

std::wstring CDovatrekString::AnsiToUnicode(const std::string& text) {
    std::string bytes;
    if (!Convert(Converters().from_gbk, text.data(), text.size(), 1, nullptr, bytes)) {
        return std::wstring();
    }
    std::wstring out(bytes.size() / sizeof(wchar_t), L'\0');
    bytes.copy(reinterpret_cast<char*>(&out[0]), out.size() * sizeof(wchar_t));
    return out;
}

std::string CDovatrekString::Utf8ToAnsi(const std::string& text) {
    return UnicodeToAnsi(Utf8ToUnicode(text));
}

std::string CDovatrekString::Utf8ToAnsiLossy(const std::string& text) {
    std::string out;
    std::wstring run;
    auto flush_run = [&] {
        WideToGbk(run, "?", out);
        run.clear();
    };
    std::size_t pos = 0;
    char32_t code_point;
    while (pos < text.size()) {
        if (DecodeUtf8At(text, pos, code_point)) {
            run += static_cast<wchar_t>(code_point);
        } else {
            flush_run();
            out += '?';
            ++pos;
        }
    }
    flush_run();
    return out;
}
