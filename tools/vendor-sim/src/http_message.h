#pragma once
#include <chrono>
#include <functional>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vendorsim {

struct HttpRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The value of the first header of this name (any case), "" when absent.
    std::string Header(const std::string& name) const;
};

struct HttpResponse {
    int status = 200;
    std::string content_type = "application/json; charset=utf-8";
    std::string body;
    std::chrono::milliseconds delay{0};  // before the answer is written
    // Asked again every few milliseconds after the delay; the answer is
    // written once it returns false. Empty: never held.
    std::function<bool()> held;
};

// Parses the request line and headers (up to and including the blank line);
// the body is left empty. nullopt when malformed.
std::optional<HttpRequest> ParseRequestHead(const std::string& head);
// The body length the head announces; nullopt when absent or malformed.
std::optional<std::size_t> ContentLength(const HttpRequest& request);
// Status line, headers (with "Connection: close") and body.
// `keep_open`: the connection stays open for another request.
std::string SerializeResponse(const HttpResponse& response, bool keep_open = false);
// A small HTML error page such as a web server shows.
HttpResponse HtmlPage(int status);

}  // namespace vendorsim
