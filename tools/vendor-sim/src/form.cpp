/*
 * Reads and writes form bodies as name-to-value maps. ParseForm cuts at the separators before
 * Decoded handles each part, so an encoded "&" or "=" stays data: "a=1%262" gives a the value
 * "1&2". FormBody does no encoding in return; names and values appear in its result as they are.
 */
#include "form.h"

namespace vendorsim {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// As a web server's form parser reads a piece: "+" is a space, "%XX" a byte;
// a "%" not followed by two hex digits stays as it is.
std::string Decoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

FormFields ParseForm(const std::string& body) {
    FormFields fields;
    std::size_t start = 0;
    // The "<=" lets start reach the end, where the last piece is empty and skipped; stepping past
    // the end then finishes the loop, also for an empty body. A repeated name keeps its last
    // value.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        std::string piece = body.substr(start, end - start);
        if (!piece.empty()) {
            std::size_t eq = piece.find('=');
            if (eq == std::string::npos) {
                fields[Decoded(piece)] = "";
            } else {
                fields[Decoded(piece.substr(0, eq))] = Decoded(piece.substr(eq + 1));
            }
        }
        start = end + 1;
    }
    return fields;
}

std::string FormBody(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) {
            body += '&';
        }
        body += name;
        body += '=';
        body += value;
    }
    return body;
}

}  // namespace vendorsim
