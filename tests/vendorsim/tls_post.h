#pragma once
#include <cstdint>
#include <string>

// A minimal HTTPS client: one POST over TLS to 127.0.0.1, the server's
// certificate verified against ca_file for verify_host.
struct HttpReply {
    bool ok = false;     // the exchange completed
    std::string error;   // why not
    int status = 0;
    std::string body;
};

HttpReply TlsPost(std::uint16_t port, const std::string& ca_file, const std::string& target,
                  const std::string& body, const std::string& verify_host = "127.0.0.1");
