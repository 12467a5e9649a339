#include "network/cquorvinhttpclient_form.h"

std::string BuildFormBody(const std::map<std::string, std::string>& params) {
    std::string body;
    for (const auto& param : params) {
        // Each pair adds at least "=", so an empty body means the first pair even when names or
        // values are empty.
        if (!body.empty()) body += '&';
        body += param.first;
        body += '=';
        body += param.second;
    }
    return body;
}

std::string BuildLoggedFormBody(std::map<std::string, std::string> params) {
    const auto password = params.find("password");
    if (password != params.end()) password->second.assign(password->second.size(), '*');
    return BuildFormBody(params);
}

std::string ToUpperAscii(std::string text) {
    for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return text;
}
