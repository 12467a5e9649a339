/*
 * Hides phone numbers, names and addresses in a text that is either JSON or "key=value&key=value"
 * pairs. MaskPersonalData tells the two apart by the first non-blank character; JSON is streamed
 * from a rapidjson reader through MaskingHandler into a writer, and anything else, or JSON that
 * does not parse, goes to MaskFormText. On both ways the key picks a Field, MaskValue applies the
 * rule for it, and MaskPhoneNumbers then passes over the result, whatever the key was.
 */
#include "helper/personaldatamask.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string_view>
#include <vector>

#include "helper/phonenumbermask.h"
#include "helper/utf8codec.h"

namespace {

// kOther means that the key asks for no masking of its own.
enum class Field { kOther, kPhone, kName, kAddress };

// The keys of the order detail, the order list rows and the courier.
Field FieldOfKey(std::string_view key) {
    // Keys are compared exactly, including case. A personal key added here takes effect for JSON
    // and form text alike.
    static const struct {
        std::string_view key;
        Field field;
    } kFields[] = {
        {"phone", Field::kPhone},        {"customer_phone", Field::kPhone},
        {"courier_phone", Field::kPhone}, {"customer_name", Field::kName},
        {"courier_name", Field::kName},  {"address", Field::kAddress},
    };
    for (const auto& entry : kFields) {
        if (entry.key == key) return entry.field;
    }
    return Field::kOther;
}

// Where each of the first `limit` characters starts; a byte that is no UTF-8
// sequence counts as one.
std::vector<std::size_t> CharacterStarts(std::string_view value, std::size_t limit) {
    // Fewer starts than limit means that the value has no more characters, which the callers use
    // as their length test without decoding a long value to its end.
    std::vector<std::size_t> starts;
    // A character takes at most 4 bytes.
    const std::string text(value.substr(0, limit * 4));
    std::size_t pos = 0;
    while (pos < text.size() && starts.size() < limit) {
        starts.push_back(pos);
        char32_t code_point;
        // On success the decoder moves pos itself; on failure it must be moved here or the loop
        // would not end.
        if (!DecodeUtf8At(text, pos, code_point)) ++pos;
    }
    return starts;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only digits are hidden, so separators and a leading "+" read as they were.
// A "*" counts as a hidden digit: a masked number masked again stays as it is.
std::string MaskPhone(std::string_view value) {
    auto is_place = [](char c) { return IsDigit(c) || c == '*'; };
    std::size_t places = 0;
    for (char c : value) places += is_place(c) ? 1 : 0;
    // Too few to keep 3 + 4 and still hide something: hide them all.
    const bool hide_all = places < 8;
    std::string masked(value);
    std::size_t seen = 0;
    for (char& c : masked) {
        if (!is_place(c)) continue;
        // Keeps the first 3 and last 4 places. With 11 places those numbered 3 to 6 are hidden, so
        // 12345678901 becomes 123****8901; with 8 places only one is hidden, and with 7 all are.
        if (hide_all || (seen >= 3 && seen + 4 < places)) c = '*';
        ++seen;
    }
    return masked;
}

std::string MaskName(std::string_view value) {
    const std::vector<std::size_t> starts = CharacterStarts(value, 2);
    // A name of one character has nothing left to hide and stays. Longer ones become the first
    // character and a single "*", so the length doesn't show: "Anna" gives "A*".
    if (starts.size() < 2) return std::string(value);
    return std::string(value.substr(0, starts[1])) + "*";
}

std::string MaskAddress(std::string_view value) {
    static const std::string_view kEllipsis = "…";
    // Six characters may stay; asking for a seventh shows whether there is more.
    const std::vector<std::size_t> starts = CharacterStarts(value, 7);
    if (starts.size() <= 6) return std::string(value);
    // Short ASCII addresses keep fewer characters, so the mark never makes
    // the value longer.
    std::size_t keep = 6;
    while (keep > 0 && starts[keep] + kEllipsis.size() > value.size()) --keep;
    // The ellipsis takes 3 bytes. "12 Elm St" has 9 bytes and keeps 6 characters, "12 Elm…";
    // "Abcdefg" has 7 bytes, so keep falls to 4 and gives "Abcd…", again 7 bytes.
    return std::string(value.substr(0, starts[keep])) + std::string(kEllipsis);
}

// A lone \uDC00-\uDFFF escape decodes to a surrogate, which is no UTF-8.
void ReplaceSurrogates(std::string& text) {
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        // UTF-8 would write the surrogates U+D800 to U+DFFF as ED, then A0 to BF, then 80 to BF;
        // U+DC00 is ED B0 80. The replacement U+FFFD also takes three bytes, so the text keeps its
        // length.
        if (static_cast<unsigned char>(text[i]) == 0xED &&
            (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0xA0 &&
            (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80) {
            text.replace(i, 3, "\xEF\xBF\xBD");
        }
    }
}

std::string MaskValue(Field field, std::string_view value) {
    switch (field) {
        case Field::kPhone:
            return MaskPhone(value);
        case Field::kName:
            return MaskName(value);
        case Field::kAddress:
            return MaskAddress(value);
        case Field::kOther:
            break;
    }
    return std::string(value);
}

// Rebuilds the text pair by pair and leaves separators and keys as they were:
// "id=7&phone=12345678901" leaves the loop as "id=7&phone=123****8901".
std::string MaskFormText(std::string_view text) {
    std::string masked;
    masked.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t end = text.find('&', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view pair = text.substr(pos, end - pos);
        const std::size_t equals = pair.find('=');
        // Only the first "=" divides a pair, so later ones belong to the value. A piece without
        // "=" has no key and is copied whole.
        const Field field =
            equals == std::string_view::npos ? Field::kOther : FieldOfKey(pair.substr(0, equals));
        if (field == Field::kOther) {
            masked.append(pair);
        } else {
            masked.append(pair.substr(0, equals + 1));
            masked.append(MaskValue(field, pair.substr(equals + 1)));
        }
        // Tested before the "&" is written, so the last pair gets no extra separator, while a "&"
        // at the very end is kept and followed by one empty pair.
        if (end == text.size()) break;
        masked.push_back('&');
        pos = end + 1;
    }
    // Runs over the joined text, so it also reaches pairs with other keys and text that is no form
    // at all.
    MaskPhoneNumbers(masked);
    return masked;
}

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Copies the parsed answer to the writer, masking on the way. A value under a
// personal key is masked as a whole, down through the objects and arrays it
// holds.
class MaskingHandler
    : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, MaskingHandler> {
public:
    explicit MaskingHandler(JsonWriter& writer) : m_writer(writer) {}

    bool Null() {
        // Nothing to mask here, but the pending key must still be used up, or its field would pass
        // to the next value.
        TakeField();
        return m_writer.Null();
    }
    bool Bool(bool value) {
        TakeField();
        return m_writer.Bool(value);
    }
    // Numbers arrive as their original text because of kParseNumbersAsStringsFlag. An unchanged
    // one is written back digit for digit, with no rounding through a double; a masked one such as
    // 123****8901 is no longer a number.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view number(text, length);
        const std::string masked = Masked(TakeField(), number);
        // Written as text once masked, so that the line stays JSON.
        if (masked == number) return m_writer.RawValue(text, length, rapidjson::kNumberType);
        return WriteString(masked);
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return WriteString(Masked(TakeField(), std::string_view(text, length)));
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view key(text, length);
        // Remembered until the value that follows calls TakeField.
        m_key_field = FieldOfKey(key);
        // Keys are written through the same clean-up as values, since a key may itself hold a
        // phone number.
        const std::string masked = Masked(Field::kOther, key);
        return m_writer.Key(masked.data(), static_cast<rapidjson::SizeType>(masked.size()));
    }
    bool StartObject() {
        // The new scope takes the field of its key, or of the scope around it. In
        // {"address":{"city":"..."}} the inner object is pushed as kAddress, so the city is masked
        // as an address.
        m_scopes.push_back(TakeField());
        return m_writer.StartObject();
    }
    bool EndObject(rapidjson::SizeType count) {
        m_scopes.pop_back();
        return m_writer.EndObject(count);
    }
    bool StartArray() {
        m_scopes.push_back(TakeField());
        return m_writer.StartArray();
    }
    bool EndArray(rapidjson::SizeType count) {
        m_scopes.pop_back();
        return m_writer.EndArray(count);
    }

private:
    // Gives the field for the next value and clears the pending key. The value's own key wins over
    // the enclosing scope, so a "phone" inside an "address" object is masked as a phone; array
    // elements, having no key, take the scope's field.
    Field TakeField() {
        Field field = m_key_field;
        if (field == Field::kOther && !m_scopes.empty()) field = m_scopes.back();
        m_key_field = Field::kOther;
        return field;
    }
    static std::string Masked(Field field, std::string_view value) {
        std::string text(value);
        // Surrogates go first, so that each counts as one character in the masks and not as three
        // stray bytes.
        ReplaceSurrogates(text);
        text = MaskValue(field, text);
        MaskPhoneNumbers(text);
        return text;
    }
    bool WriteString(const std::string& text) {
        return m_writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    }

    JsonWriter& m_writer;
    Field m_key_field = Field::kOther;
    // One entry for each object or array still open; the Start and End calls must stay paired.
    std::vector<Field> m_scopes;
};

}  // namespace

std::string MaskPersonalData(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || (text[first] != '{' && text[first] != '[')) {
        return MaskFormText(text);
    }
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    MaskingHandler handler(writer);
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(memory);
    rapidjson::Reader reader;
    // Stopping after the first JSON value lets text follow it without failing the parse. The
    // iterative parser keeps its state on the heap, so deep nesting can't exhaust the call stack.
    constexpr unsigned kFlags = rapidjson::kParseStopWhenDoneFlag |
                                rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag;
    // What was written before the error is dropped, and the whole text is masked again as form
    // text.
    if (!reader.Parse<kFlags>(input, handler)) return MaskFormText(text);
    std::string masked(buffer.GetString(), buffer.GetSize());
    // Tell gives the offset just past the JSON value; the rest, such as " tail" after {"id":1}, is
    // masked as form text and kept.
    masked += MaskFormText(std::string_view(text).substr(input.Tell()));
    return masked;
}
