#pragma once
#include <cstdint>
#include <string>

// A blocking TCP client on 127.0.0.1 whose reads give up after a few seconds,
// so that a silent server fails the test instead of hanging it.
class LoopbackClient {
public:
    explicit LoopbackClient(std::uint16_t port);  // check connected()
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool connected() const { return m_fd >= 0; }
    int connect_error() const { return m_connect_error; }
    bool Send(const std::string& bytes);
    // Reads until count bytes, the end of the stream or the time-out;
    // returns what arrived.
    std::string Read(std::size_t count);
    // True when the peer has closed the connection (nothing more to read).
    bool AtEnd();

private:
    int m_fd = -1;
    int m_connect_error = 0;
};

// The 1028-byte frame of a text, as both sides write it.
std::string Frame(const std::string& text);
