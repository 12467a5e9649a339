#pragma once
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/appconfig.h"
#include "api/cquorvinhttpclient.h"
#include "api/cquorvinhttpclient_transport.h"
#include "support/log_capture.h"

// Points the client at the given base URL (both APIs) and CA file, and puts
// the production time-outs back afterwards.
class ClientEnv {
public:
    ClientEnv(const std::string& base_url, const std::string& ca_file) {
        CQuorvinHttpClient::GlobalInit();
        // Loopback requests must never go through a proxy of the environment.
        setenv("no_proxy", "127.0.0.1", 1);
        setenv("QV_OLD_BASE_URL", base_url.c_str(), 1);
        setenv("QV_NEW_BASE_URL", base_url.c_str(), 1);
        if (ca_file.empty()) {
            unsetenv("QV_CA_BUNDLE");
        } else {
            setenv("QV_CA_BUNDLE", ca_file.c_str(), 1);
        }
        LoadAppConfig();
    }
    ~ClientEnv() {
        unsetenv("QV_OLD_BASE_URL");
        unsetenv("QV_NEW_BASE_URL");
        unsetenv("QV_CA_BUNDLE");
        LoadAppConfig();
        SetTransportTimeouts(std::chrono::seconds(8), std::chrono::seconds(10));
        CQuorvinHttpClient::SetAccount("", "");
    }
};

// A loopback port that is bound but not listening: connecting is refused at once.
class RefusingPort {
public:
    RefusingPort() : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            m_port = ntohs(address.sin_port);
        }
    }
    ~RefusingPort() { close(m_fd); }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/pos"; }

private:
    int m_fd;
    std::uint16_t m_port = 0;
};

// The messages of the pos.log lines whose message starts with `prefix`, without
// the prefix, in order.
inline std::vector<std::string> LoggedAfter(const LogCapture& log, const std::string& prefix) {
    std::vector<std::string> found;
    const std::string text = log.Text();
    const std::string marker = "] - " + prefix;
    std::size_t line_start = 0;
    while (line_start < text.size()) {
        std::size_t line_end = text.find('\n', line_start);
        if (line_end == std::string::npos) line_end = text.size();
        const std::string line = text.substr(line_start, line_end - line_start);
        const std::size_t at = line.find(marker);
        const std::size_t source = line.rfind(" [");
        if (at != std::string::npos && source != std::string::npos && source >= at + marker.size()) {
            found.push_back(line.substr(at + marker.size(), source - at - marker.size()));
        }
        line_start = line_end + 1;
    }
    return found;
}

inline std::string Upper(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}
