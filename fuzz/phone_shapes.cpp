// Every way the phone shapes are written, with any digits and any
// words around them: the masked text keeps just the first 3 and last 4
// digits of the number, and everything around it as it was.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "helper/personaldatamask.h"

namespace {

const char* const kFullWidth[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};

// One written form: pieces of text and runs of the number's digits.
struct Piece {
    const char* text;  // when not null
    int from = 0;      // else digits [from, to) of the number
    int to = 0;
    bool full_width = false;
};

std::vector<Piece> Shape(int which, bool landline) {
    if (landline) {
        switch (which % 3) {
            case 0: return {{nullptr, 0, 3}, {"-"}, {nullptr, 3, 11}};
            case 1: return {{"("}, {nullptr, 0, 3}, {")"}, {nullptr, 3, 11}};
            default: return {{nullptr, 0, 3}, {" "}, {nullptr, 3, 7}, {" "}, {nullptr, 7, 11}};
        }
    }
    switch (which % 12) {
        case 0: return {{nullptr, 0, 11}};
        case 1: return {{nullptr, 0, 3}, {" "}, {nullptr, 3, 7}, {" "}, {nullptr, 7, 11}};
        case 2: return {{nullptr, 0, 3}, {"-"}, {nullptr, 3, 7}, {"-"}, {nullptr, 7, 11}};
        case 3: return {{nullptr, 0, 3}, {"."}, {nullptr, 3, 7}, {"."}, {nullptr, 7, 11}};
        case 4: return {{"("}, {nullptr, 0, 3}, {")"}, {nullptr, 3, 7}, {"-"}, {nullptr, 7, 11}};
        case 5: return {{"+86"}, {nullptr, 0, 11}};
        case 6: return {{"+86 "}, {nullptr, 0, 3}, {" "}, {nullptr, 3, 7}, {" "}, {nullptr, 7, 11}};
        case 7: return {{"+86-"}, {nullptr, 0, 3}, {"-"}, {nullptr, 3, 7}, {"-"}, {nullptr, 7, 11}};
        case 8: return {{"0086"}, {nullptr, 0, 11}};
        case 9: return {{"86-"}, {nullptr, 0, 11}};
        case 10: return {{nullptr, 0, 11, true}};
        default: return {{nullptr, 0, 3}, {"　"}, {nullptr, 3, 7}, {"　"}, {nullptr, 7, 11}};
    }
}

// Words around the number: letters and punctuation, no digit, separator or
// form and JSON sign, so that they stay as they are.
std::string Words(const uint8_t* data, size_t size) {
    static const char kLetters[] = "abcxyzABCXYZ:,;!?_";
    std::string words;
    for (size_t i = 0; i < size; ++i) words.push_back(kLetters[data[i] % (sizeof kLetters - 1)]);
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12) return 0;
    const bool landline = data[0] & 0x80;
    const std::vector<Piece> shape = Shape(data[0] & 0x7F, landline);
    std::string number = landline ? "0" : "1";
    number.push_back(static_cast<char>(landline ? '1' + data[1] % 9 : '3' + data[1] % 7));
    for (int i = 2; i < 11; ++i) number.push_back(static_cast<char>('0' + data[i] % 10));

    // The written number, and what masking must make of it: of all its
    // digits (a country code's too) the first 3 and the last 4 stay.
    std::vector<std::string> digits;
    for (const Piece& piece : shape) {
        if (piece.text) {
            for (const char* c = piece.text; *c; ++c) {
                if (*c >= '0' && *c <= '9') digits.emplace_back(1, *c);
            }
        } else {
            for (int i = piece.from; i < piece.to; ++i) {
                digits.push_back(piece.full_width ? kFullWidth[number[i] - '0'] : std::string(1, number[i]));
            }
        }
    }
    std::string written;
    std::string masked;
    std::size_t at = 0;
    auto put = [&](const std::string& digit) {
        written += digit;
        masked += at >= 3 && at + 4 < digits.size() ? std::string("*") : digit;
        ++at;
    };
    for (const Piece& piece : shape) {
        if (piece.text) {
            for (const char* c = piece.text; *c; ++c) {
                if (*c >= '0' && *c <= '9') {
                    put(std::string(1, *c));
                } else {
                    written.push_back(*c);
                    masked.push_back(*c);
                }
            }
        } else {
            for (int i = piece.from; i < piece.to; ++i) put(digits[at]);
        }
    }

    const size_t half = (size - 11) / 2;
    const std::string before = Words(data + 11, half) + "，";
    const std::string after = "，" + Words(data + 11 + half, size - 11 - half);
    FUZZ_CHECK(MaskPersonalData(before + written + after) == before + masked + after);
    return 0;
}
