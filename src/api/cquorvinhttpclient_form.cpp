#include "api/cquorvinhttpclient_form.h"

std::string BuildFormBody(const std::map<std::string, std::string>& params) {
    std::string body;
    for (const auto& param : params) {
        if (!body.empty()) body += '&';
        body += param.first;
        body += '=';
        body += param.second;
    }
    return body;
}

namespace {

void AppendEncoded(const std::string& text, std::string& out) {
    static const char kHex[] = "0123456789ABCDEF";
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
}

}  // namespace

std::string BuildSentBody(const std::map<std::string, std::string>& params) {
    std::string body;
    for (const auto& [name, value] : params) {
        if (!body.empty()) body += '&';
        AppendEncoded(name, body);
        body += '=';
        AppendEncoded(value, body);
    }
    return body;
}

std::string ToUpperAscii(std::string text) {
    for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return text;
}
