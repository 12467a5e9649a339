#pragma once
#include <string>

namespace vendorsim {

// A throw-away CA and a server certificate it signed for IP 127.0.0.1, DNS
// localhost and the IPv4 address the server listens on, as PEM texts. The
// keys never leave memory.
struct Certificates {
    std::string ca_cert_pem;
    std::string server_cert_pem;
    std::string server_key_pem;
};

// Throws std::runtime_error when OpenSSL fails.
Certificates IssueLocalCertificates(const std::string& address = "127.0.0.1");

}  // namespace vendorsim
