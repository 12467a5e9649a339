/*
 * Turns request heads into HttpRequest values and responses into bytes; reading from and writing
 * to the connection is left to the caller. ParseRequestHead takes the head as text, then
 * ContentLength tells from its headers how long the body is, which the parser does not look at.
 * Malformed input comes back as nullopt rather than an exception.
 */
#include "http_message.h"

#include <cctype>
#include <sstream>

namespace vendorsim {
namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which plain char can hold,
        // hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string TrimBlanks(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return {};
    }
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

const char* Reason(int status) {
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    default: return "Unknown";
    }
}

}  // namespace

// Returns the first match when a header is repeated, and an empty string both for a missing header
// and for an empty value.
std::string HttpRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (SameIgnoringCase(key, name)) {
            return value;
        }
    }
    return {};
}

std::optional<HttpRequest> ParseRequestHead(const std::string& head) {
    HttpRequest request;
    std::size_t line_end = head.find("\r\n");
    if (line_end == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream request_line(head.substr(0, line_end));
    std::string version;
    if (!(request_line >> request.method >> request.target >> version) || version.rfind("HTTP/1.", 0) != 0) {
        return std::nullopt;
    }
    std::size_t start = line_end + 2;
    while (true) {
        std::size_t end = head.find("\r\n", start);
        // The empty line ends the headers. A last line without its CRLF is dropped, so the caller
        // must pass the line ends along.
        if (end == std::string::npos || end == start) {
            break;
        }
        std::string line = head.substr(start, end - start);
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            return std::nullopt;
        }
        request.headers.emplace_back(TrimBlanks(line.substr(0, colon)), TrimBlanks(line.substr(colon + 1)));
        start = end + 2;
    }
    return request;
}

std::optional<std::size_t> ContentLength(const HttpRequest& request) {
    const std::string value = request.Header("Content-Length");
    // Twelve digits at most keep stoull from overflowing and throwing. Signs and inner blanks are
    // refused, and a missing header looks the same as a malformed one.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 12) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::stoull(value));
}

std::string SerializeResponse(const HttpResponse& response, bool keep_open) {
    std::ostringstream out;
    // HTTP/1.1 connections stay open by default, so only closing needs a header; both branches
    // supply the blank line that ends the head.
    out << "HTTP/1.1 " << response.status << ' ' << Reason(response.status) << "\r\n"
        << "Content-Type: " << response.content_type << "\r\n"
        << "Content-Length: " << response.body.size() << "\r\n"
        << (keep_open ? "\r\n" : "Connection: close\r\n\r\n")
        << response.body;
    return out.str();
}

HttpResponse HtmlPage(int status) {
    const std::string title = std::to_string(status) + " " + Reason(status);
    HttpResponse response;
    response.status = status;
    response.content_type = "text/html; charset=utf-8";
    response.body = "<!DOCTYPE html>\n<html><head><title>" + title + "</title></head>\n<body><h1>" + title +
                    "</h1><hr><address>vendor-sim</address></body></html>\n";
    return response;
}

}  // namespace vendorsim
