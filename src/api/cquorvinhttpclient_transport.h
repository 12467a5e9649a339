#pragma once
#include <chrono>
#include <string>

// One HTTPS POST of a form body, on a libcurl handle kept from an earlier
// request when one is free (its connection reused). Returns libcurl's
// result code: 0 when the exchange completed, whatever the HTTP status.
// `response` receives the answer body, and is empty after a failure; an
// answer larger than 4 MiB fails the request. A
// failure, or an answer whose HTTP status is not 200, leaves a log line that
// names the cause and the URL.
int PostForm(const std::string& url, const std::string& body, std::string& response);

// Time-outs of the requests that start afterwards. The client runs with
// 8 s to connect and 10 s in all; tests shorten them.
void SetTransportTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);

// Off: each request takes a new handle and cleans it up after it, so every
// request opens a new connection and reads the CA store again, while the
// kept handles wait; benches compare the two ways. On (the client's way)
// from the start.
void SetTransportKeepsHandles(bool keep);

// At the quit (BeginShutdown first): every request under way ends now, and
// none starts any more.
void AbortTransfers();

// Closes the kept handles and their connections (before libcurl's global clean-up).
void CloseTransport();
