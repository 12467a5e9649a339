#include "https_server.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vendorsim {
namespace {

namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// Bounds m_inbox while a head is read: if 16384 bytes hold no blank line, the read fails and the
// connection closes without an answer.
constexpr std::size_t kMaxHead = 16 * 1024;
// A longer announced body is answered with 413 before it is read; exactly 1048576 bytes still
// pass.
constexpr std::size_t kMaxBody = 1024 * 1024;
// The request handler runs on these threads too, so two slow calls at once hold up the other
// connections.
constexpr int kThreads = 2;
// A client that stalls is dropped after this long (the answer's own delay
// is not counted).
constexpr std::chrono::seconds kIdleLimit{15};
constexpr std::chrono::seconds kShutdownLimit{2};
// How often a held answer asks whether it may go.
constexpr std::chrono::milliseconds kHeldRecheck{5};

// Counted by the server, which outlives every session.
struct Counts {
    // Atomic because sessions start and end on different threads while callers read the counts.
    std::atomic<std::size_t> accepted{0};
    std::atomic<std::size_t> open{0};
};

class Session : public std::enable_shared_from_this<Session> {
public:
    // `keep_alive` is read at each answer: the server may switch it while a connection is open.
    Session(tcp::socket socket, ssl::context& context, const std::atomic<bool>& keep_alive,
            std::chrono::milliseconds kept_idle,
            const HttpsServer::Handler& handler, Counts& counts)
        : m_keep_alive(keep_alive),
          m_kept_idle(kept_idle),
          m_stream(std::move(socket), context),
          m_deadline(m_stream.get_executor()),
          m_delay(m_stream.get_executor()),
          m_handler(handler),
          m_counts(counts) {
        ++m_counts.accepted;
        ++m_counts.open;
    }
    ~Session() { --m_counts.open; }

    // The session must already be owned by a shared_ptr, or shared_from_this() throws; the
    // constructor could not do this work.
    void Start() {
        ArmDeadline(kIdleLimit);
        m_stream.async_handshake(ssl::stream_base::server, [self = shared_from_this()](const error_code& ec) {
            if (ec) {
                return self->Close();
            }
            self->ReadHead();
        });
    }

private:
    void ArmDeadline(std::chrono::steady_clock::duration limit) {
        m_deadline.expires_after(limit);
        m_deadline.async_wait([self = shared_from_this()](const error_code& ec) {
            // A wait may already be queued as expired when the timer is set anew. The expiry then
            // lies in the future, and this check keeps the stale handler from closing a live
            // connection.
            if (!ec && self->m_deadline.expiry() <= std::chrono::steady_clock::now()) {
                self->Close();
            }
        });
    }

    void ReadHead() {
        // The read may take in bytes past the blank line. They stay in m_inbox, while head_size
        // counts only up to and including that line.
        asio::async_read_until(m_stream, asio::dynamic_buffer(m_inbox, kMaxHead), "\r\n\r\n",
                               [self = shared_from_this()](const error_code& ec, std::size_t head_size) {
                                   if (ec) {
                                       return self->Close();
                                   }
                                   self->OnHead(head_size);
                               });
    }

    void OnHead(std::size_t head_size) {
        auto request = ParseRequestHead(m_inbox.substr(0, head_size));
        if (!request) {
            // m_next_request is still false here, so this and the other early error answers end
            // the connection.
            return Respond(HtmlPage(400));
        }
        m_request = std::move(*request);
        m_inbox.erase(0, head_size);
        const auto length = ContentLength(m_request);
        if (!length) {
            // Without a usable length a POST is refused, while other methods are taken to have no
            // body.
            if (m_request.method == "POST") {
                return Respond(HtmlPage(411));
            }
            return OnRequest();
        }
        if (*length > kMaxBody) {
            return Respond(HtmlPage(413));
        }
        m_body_size = *length;
        if (m_inbox.size() >= m_body_size) {
            return OnBody();
        }
        // Such a client may hold back its body until told to go on, so the interim answer is
        // written before the body is read.
        if (m_request.Header("Expect") == "100-continue") {
            m_outbox = "HTTP/1.1 100 Continue\r\n\r\n";
            return asio::async_write(m_stream, asio::buffer(m_outbox),
                                     [self = shared_from_this()](const error_code& ec, std::size_t) {
                                         if (ec) {
                                             return self->Close();
                                         }
                                         self->ReadBody();
                                     });
        }
        ReadBody();
    }

    void ReadBody() {
        // Callers get here only with fewer than m_body_size bytes in m_inbox, so the subtraction
        // cannot wrap. With a length of 1000 and 300 bytes already read, 700 more are awaited.
        asio::async_read(m_stream, asio::dynamic_buffer(m_inbox), asio::transfer_exactly(m_body_size - m_inbox.size()),
                         [self = shared_from_this()](const error_code& ec, std::size_t) {
                             if (ec) {
                                 return self->Close();
                             }
                             self->OnBody();
                         });
    }

    void OnBody() {
        m_request.body = m_inbox.substr(0, m_body_size);
        // Bytes beyond the body belong to the next request and are kept for the next ReadHead().
        m_inbox.erase(0, m_body_size);
        OnRequest();
    }

    void OnRequest() {
        m_deadline.cancel();
        // Only a request read whole leaves the stream where the next one starts.
        m_next_request = m_keep_alive && m_request.Header("Connection") != "close";
        Respond(m_handler(m_request));
    }

    void Respond(const HttpResponse& response) {
        // Kept in a member because async_write does not copy the bytes and needs them until it
        // completes.
        m_outbox = SerializeResponse(response, m_next_request);
        m_held = response.held;
        WriteAfter(response.delay);
    }

    // Waits out the delay first, then polls m_held. With a delay of 100 ms and a hold that returns
    // true twice, the timer fires at about 100, 105 and 110 ms, and the third check writes the
    // answer. Without delay or hold the answer is written at once.
    void WriteAfter(std::chrono::milliseconds delay) {
        if (delay.count() <= 0 && !(m_held && m_held())) {
            return Write();
        }
        m_delay.expires_after(delay.count() > 0 ? delay : kHeldRecheck);
        m_delay.async_wait([self = shared_from_this()](const error_code& ec) {
            if (ec) {
                return self->Close();
            }
            self->WriteAfter(std::chrono::milliseconds(0));
        });
    }

    void Write() {
        ArmDeadline(kIdleLimit);
        asio::async_write(m_stream, asio::buffer(m_outbox),
                          [self = shared_from_this()](const error_code& ec, std::size_t) {
                              if (ec) {
                                  return self->Close();
                              }
                              if (self->m_next_request) {
                                  // Cleared so that a malformed next head is answered and the
                                  // connection closed, whatever the last request decided.
                                  self->m_next_request = false;
                                  self->m_body_size = 0;
                                  // This one limit runs until the next request has been read
                                  // whole, its body included.
                                  self->ArmDeadline(self->m_kept_idle);
                                  return self->ReadHead();
                              }
                              self->Shutdown();
                          });
    }

    void Shutdown() {
        ArmDeadline(kShutdownLimit);
        // Sends close_notify and waits for the client's, which may never come. The short deadline
        // ends that wait, and the connection is closed whatever the outcome.
        m_stream.async_shutdown([self = shared_from_this()](const error_code&) { self->Close(); });
    }

    // Makes pending operations complete with errors, which releases the shared_ptrs keeping the
    // session alive. Their handlers may call Close() again, which changes nothing.
    void Close() {
        error_code ignored;
        m_deadline.cancel();
        m_delay.cancel();
        m_stream.lowest_layer().close(ignored);
    }

    const std::atomic<bool>& m_keep_alive;
    const std::chrono::milliseconds m_kept_idle;
    bool m_next_request = false;
    ssl::stream<tcp::socket> m_stream;
    asio::steady_timer m_deadline;
    asio::steady_timer m_delay;
    std::function<bool()> m_held;
    const HttpsServer::Handler& m_handler;
    Counts& m_counts;
    std::string m_inbox;
    std::size_t m_body_size = 0;
    HttpRequest m_request;
    std::string m_outbox;
};

}  // namespace

class HttpsServer::Impl {
public:
    Impl(const std::string& address, std::uint16_t port, bool keep_alive, std::chrono::milliseconds kept_idle,
         const Certificates& certificates, Handler handler)
        : m_ssl(ssl::context::tls_server), m_keep_alive(keep_alive), m_kept_idle(kept_idle), m_handler(std::move(handler)) {
        m_ssl.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                          ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        m_ssl.use_certificate_chain(asio::buffer(certificates.server_cert_pem));
        m_ssl.use_private_key(asio::buffer(certificates.server_key_pem), ssl::context::pem);

        m_io = std::make_unique<asio::io_context>();
        m_acceptor = std::make_unique<tcp::acceptor>(*m_io);
        error_code ec;
        const tcp::endpoint endpoint(asio::ip::make_address_v4(address, ec), port);
        if (!ec) m_acceptor->open(endpoint.protocol(), ec);
        if (!ec) m_acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) m_acceptor->bind(endpoint, ec);
        if (!ec) m_acceptor->listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            throw std::runtime_error("HTTPS server cannot listen on " + address + ":" + std::to_string(port) + ": " +
                                     ec.message());
        }
        m_port = m_acceptor->local_endpoint().port();
        Accept();
        for (int i = 0; i < kThreads; ++i) {
            m_threads.emplace_back([this] { m_io->run(); });
        }
    }

    ~Impl() { Stop(); }

    void Stop() {
        // A second caller waits here until the first is done, then finds m_io null and returns.
        // The request handler must not call this, since its own thread is among those joined.
        std::lock_guard<std::mutex> lock(m_stop_mutex);
        if (!m_io) {
            return;
        }
        m_io->stop();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
        m_threads.clear();
        // Destroying the context destroys the sessions still waiting, which
        // closes their connections.
        m_acceptor.reset();
        // Comes after the acceptor, which uses the context until it is destroyed.
        m_io.reset();
    }

    void SetKeepAlive(bool keep_alive) { m_keep_alive = keep_alive; }
    std::uint16_t port() const { return m_port; }
    const Counts& counts() const { return m_counts; }

private:
    void Accept() {
        m_acceptor->async_accept(asio::make_strand(*m_io), [this](const error_code& ec, tcp::socket socket) {
            // Only an aborted accept ends the loop; after other errors the next accept is started
            // all the same.
            if (ec == asio::error::operation_aborted) {
                return;
            }
            if (!ec) {
                // Small writes (the answer, then close_notify) must not wait for delayed ACKs.
                error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                std::make_shared<Session>(std::move(socket), m_ssl, m_keep_alive, m_kept_idle, m_handler, m_counts)
                    ->Start();
            }
            Accept();
        });
    }

    ssl::context m_ssl;
    std::atomic<bool> m_keep_alive;
    const std::chrono::milliseconds m_kept_idle;
    Handler m_handler;
    Counts m_counts;
    std::unique_ptr<asio::io_context> m_io;
    std::unique_ptr<tcp::acceptor> m_acceptor;
    std::vector<std::thread> m_threads;
    std::uint16_t m_port = 0;
    std::mutex m_stop_mutex;
};

HttpsServer::HttpsServer(const std::string& address, std::uint16_t port, bool keep_alive,
                         std::chrono::milliseconds kept_idle, const Certificates& certificates, Handler handler)
    : m_impl(std::make_unique<Impl>(address, port, keep_alive, kept_idle, certificates, std::move(handler))) {}

HttpsServer::~HttpsServer() = default;

void HttpsServer::Stop() { m_impl->Stop(); }

void HttpsServer::SetKeepAlive(bool keep_alive) { m_impl->SetKeepAlive(keep_alive); }

std::uint16_t HttpsServer::port() const { return m_impl->port(); }

std::size_t HttpsServer::accepted() const { return m_impl->counts().accepted; }

std::size_t HttpsServer::open() const { return m_impl->counts().open; }

}  // namespace vendorsim
