#pragma once
#include <boost/asio.hpp>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "vendorsim/push_server.h"

namespace vendorsim {

// One push client. Reads its frames until the connection ends and writes
// what is sent to it in order. Used on the server's thread only.
class PushConnection : public std::enable_shared_from_this<PushConnection> {
public:
    // False: read no further frames (the connection stays open).
    using FrameHandler = std::function<bool(PushFrame)>;
    using GoneHandler = std::function<void(int connection)>;

    PushConnection(int id, boost::asio::ip::tcp::socket socket, FrameHandler on_frame, GoneHandler on_gone);

    void Read();
    // Queues the bytes; close_after closes the connection once they are written.
    void Send(const std::string& bytes, bool close_after);
    void Close();

private:
    struct Outgoing {
        std::string bytes;
        bool close_after;
    };

    void WriteNext();

    int m_id;
    boost::asio::ip::tcp::socket m_socket;
    FrameHandler m_on_frame;
    GoneHandler m_on_gone;
    std::array<char, PushServer::kFrameSize> m_in{};
    std::deque<Outgoing> m_out;
    bool m_closed = false;
};

}  // namespace vendorsim
