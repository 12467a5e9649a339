#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "certificates.h"
#include "http_message.h"

namespace vendorsim {

// HTTP/1.1 over TLS on 127.0.0.1, one request per connection unless
// `keep_alive`, which keeps a connection `kept_idle` for its next request.
// The handler runs on the server's threads, possibly on several at once.
class HttpsServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // Listens at once; port 0 takes a free port. Throws std::runtime_error.
    HttpsServer(const std::string& address, std::uint16_t port, bool keep_alive, std::chrono::milliseconds kept_idle,
                const Certificates& certificates, Handler handler);
    ~HttpsServer();  // Stop()
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // Closes every connection and joins the threads; idempotent.
    void Stop();
    // Switches `keep_alive` for every answer from now on, on open connections too.
    void SetKeepAlive(bool keep_alive);
    std::uint16_t port() const;
    // Connections accepted so far, and those not yet closed.
    std::size_t accepted() const;
    std::size_t open() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vendorsim
