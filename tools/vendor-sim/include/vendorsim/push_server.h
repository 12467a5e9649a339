#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vendorsim {

// A frame a client sent.
struct PushFrame {
    int connection = 0;      // PushClient::connection it came on
    std::string text;        // the bytes before the first zero byte
    bool is_object = false;  // text is a JSON object
    // String members of the object, "" when absent or not strings.
    std::string username;
    std::string timestamp;
    std::string is_login;
};

// A connected client.
struct PushClient {
    int connection = 0;      // numbered from 1 in order of acceptance
    bool logged_in = false;  // a frame with "is_login" "1" has arrived
    std::string username;    // of the last login frame
    std::size_t frames = 0;
};

// Plain TCP push server on 127.0.0.1 with fixed 1028-byte frames both ways.
// Sends are queued per connection and written in call order; each call
// reaches the clients connected at that moment.
class PushServer {
public:
    static constexpr std::size_t kFrameSize = 1028;

    // Listens at once; port 0 takes a free port. Throws std::runtime_error.
    explicit PushServer(std::uint16_t port = 0, const std::string& address = "127.0.0.1");
    ~PushServer();  // Stop()
    PushServer(const PushServer&) = delete;
    PushServer& operator=(const PushServer&) = delete;

    // Closes everything and joins the server's thread; idempotent.
    void Stop();
    std::uint16_t port() const;

    // Each returns the number of clients it was queued for.
    // text: at most 1027 bytes, else std::invalid_argument.
    std::size_t PushText(const std::string& text);
    // frame: exactly kFrameSize bytes, else std::invalid_argument.
    std::size_t PushRaw(const std::string& frame);
    // The first bytes of a frame, then the connection is closed.
    std::size_t PushPartialAndClose(std::size_t bytes = 500);
    // Closes every connection once what was queued before is written.
    std::size_t DropConnections();

    // Closes the listening socket so that connections are refused, and
    // opens it again on the same port.
    void RefuseConnections();
    void AcceptConnections();

    // Each keep-alive frame is answered with {"msg_type":0} unless switched
    // off: a server gone silent without closing.
    void SetKeepAliveAnswers(bool answer);
    // Off: every connection reads one more frame at most, then nothing (the
    // connections stay open); on again applies to new connections.
    void SetReading(bool reading);

    std::vector<PushClient> Clients() const;
    std::size_t ClientCount() const;
    // Connections accepted since start, the dropped ones included.
    std::size_t AcceptedCount() const;
    std::vector<PushFrame> Frames() const;
    void ClearFrames();

    // Bounded waits; false on time-out.
    bool WaitForClients(std::size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForAccepted(std::size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const;

    // Frames the text: the text, a zero byte, zero padding.
    static std::string MakeFrame(const std::string& text);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace vendorsim
