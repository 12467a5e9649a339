/*
 * Reads fixed-size frames from one push client and writes queued messages back one at a time.
 * Pending operations hold a shared_ptr to the connection, so it must be owned by one before Read
 * or Send is called.
 */
#include "push_connection.h"

#include "push_frame.h"

namespace vendorsim {

namespace asio = boost::asio;
using boost::system::error_code;

PushConnection::PushConnection(int id, asio::ip::tcp::socket socket, FrameHandler on_frame, GoneHandler on_gone)
    : m_id(id), m_socket(std::move(socket)), m_on_frame(std::move(on_frame)), m_on_gone(std::move(on_gone)) {}

void PushConnection::Read() {
    asio::async_read(m_socket, asio::buffer(m_in), [self = shared_from_this()](const error_code& ec, std::size_t) {
        if (ec) {
            // A partial last frame also ends up here and is discarded. self keeps the object alive
            // for Close() even if the callback drops its own reference.
            self->m_on_gone(self->m_id);
            return self->Close();
        }
        if (self->m_on_frame(ParseFrame(self->m_id, self->m_in.data()))) self->Read();
    });
}

void PushConnection::Send(const std::string& bytes, bool close_after) {
    if (m_closed) {
        return;
    }
    m_out.push_back({bytes, close_after});
    // An entry stays queued until written, so a size of 1 means no write is running; otherwise the
    // running one picks this entry up.
    if (m_out.size() == 1) {
        WriteNext();
    }
}

void PushConnection::Close() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    error_code ignored;
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
}

void PushConnection::WriteNext() {
    asio::async_write(m_socket, asio::buffer(m_out.front().bytes),
                      [self = shared_from_this()](const error_code& ec, std::size_t) {
                          if (self->m_closed) {
                              return;
                          }
                          const bool close_after = self->m_out.front().close_after;
                          self->m_out.pop_front();
                          // Entries queued behind a close_after message are not sent.
                          if (ec || close_after) {
                              return self->Close();
                          }
                          if (!self->m_out.empty()) {
                              self->WriteNext();
                          }
                      });
}

}  // namespace vendorsim
