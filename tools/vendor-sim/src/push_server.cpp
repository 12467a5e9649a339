#include "vendorsim/push_server.h"

#include <boost/asio.hpp>

#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "push_connection.h"

namespace vendorsim {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// Ends in the middle of a frame, so the text itself does not matter.
const char* const kPartialFrameText = R"({"msg_type":1,"waimai_order_id":"","waimai_order_no":""})";

}  // namespace

class PushServer::Impl {
public:
    Impl(std::uint16_t port, const std::string& address) : m_address(address), m_acceptor(m_io) {
        Listen(port, address);
        m_port = m_acceptor.local_endpoint().port();
        Accept();
        m_thread = std::thread([this] { m_io.run(); });
    }

    ~Impl() { Stop(); }

    // Two flags mark the phases: m_stopping turns away a second Stop and further SetAccepting
    // work, while m_stopped stays false until the closing work has run, because RunOnIo drops work
    // once it is set.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping) {
                return;
            }
            m_stopping = true;
        }
        // On the server's thread, so that no connection is accepted after
        // the others are closed.
        RunOnIo([this] {
            error_code ignored;
            m_acceptor.close(ignored);
            std::map<int, std::shared_ptr<PushConnection>> open;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Moved out so that Close runs without m_mutex, which OnFrame and OnGone lock as
                // well; the mutex is not recursive.
                open.swap(m_connections);
                m_clients.clear();
            }
            m_changed.notify_all();
            for (const auto& [id, connection] : open) {
                connection->Close();
            }
        });
        {
            // RunOnIo tests m_stopped and posts under the same lock, so work that saw false is
            // already queued here and is run either by the thread or by the poll below.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_io.stop();
        m_thread.join();
        // Completes what was posted or aborted meanwhile, on this thread.
        m_io.restart();
        // A stopped io_context runs nothing until it is restarted. Running the leftover tasks here
        // also releases callers still waiting in RunOnIo.
        m_io.poll();
    }

    std::uint16_t port() const { return m_port; }

    // Copies the connection list under the lock and posts one send per connection. The result
    // counts the connections addressed, not completed deliveries. The shared pointers in the
    // posted tasks keep connections alive after they leave the map.
    std::size_t Send(const std::string& bytes, bool close_after, bool forget) {
        std::vector<std::shared_ptr<PushConnection>> targets;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const auto& [id, connection] : m_connections) {
                targets.push_back(connection);
            }
            if (forget) {
                // The records go before the sockets close, so the client count is 0 as soon as the
                // call returns. A following WaitForClients(1) therefore waits for a new connection
                // instead of counting an old one.
                m_connections.clear();
                m_clients.clear();
            }
        }
        if (forget) {
            m_changed.notify_all();
        }
        for (const auto& connection : targets) {
            asio::post(m_io, [connection, bytes, close_after] { connection->Send(bytes, close_after); });
        }
        return targets.size();
    }

    void SetAccepting(bool accepting) {
        RunOnIo([this, accepting] {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stopping) {
                    return;
                }
            }
            if (!accepting) {
                m_acceptor.close();
            } else if (!m_acceptor.is_open()) {
                Listen(m_port, m_address);
                Accept();
            }
        });
    }

    std::vector<PushClient> Clients() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<PushClient> clients;
        for (const auto& [id, client] : m_clients) {
            clients.push_back(client);
        }
        return clients;
    }

    std::size_t ClientCount() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_clients.size();
    }

    std::size_t AcceptedCount() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_accepted;
    }

    std::vector<PushFrame> Frames() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }

    void ClearFrames() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.clear();
    }

    bool WaitForClients(std::size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The count is a minimum, and true is returned at once if it is already met. On timeout
        // the result is that of a last check of the condition. The lock is released during the
        // wait, so the server's thread can update the records.
        return m_changed.wait_for(lock, timeout, [&] { return m_clients.size() >= count; });
    }

    bool WaitForAccepted(std::size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_accepted >= count; });
    }

    // Counts the frames stored now, so after ClearFrames the count starts again from zero.
    bool WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_frames.size() >= count; });
    }

    void SetKeepAliveAnswers(bool answer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer_keepalive = answer;
    }

    // OnFrame reads this flag and returns it to the connection, so a change is seen when the next
    // frame arrives. That frame is still recorded, but no keep-alive answer goes out while the
    // flag is false.
    void SetReading(bool reading) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reading = reading;
    }

private:
    void Listen(std::uint16_t port, const std::string& address) {
        error_code ec;
        const tcp::endpoint endpoint(asio::ip::make_address_v4(address, ec), port);
        if (!ec) m_acceptor.open(endpoint.protocol(), ec);
        if (!ec) m_acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) m_acceptor.bind(endpoint, ec);
        if (!ec) m_acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            error_code ignored;
            m_acceptor.close(ignored);
            throw std::runtime_error("push server cannot listen on " + address + ":" + std::to_string(port) + ": " +
                                     ec.message());
        }
    }

    void Accept() {
        m_acceptor.async_accept([this](const error_code& ec, tcp::socket socket) {
            // Both tests are needed: the error identifies a cancelled accept even if the acceptor
            // was reopened before this handler ran, and is_open catches an accept that completed
            // just before the close.
            if (ec == asio::error::operation_aborted || !m_acceptor.is_open()) {
                return;
            }
            if (!ec) {
                error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                std::shared_ptr<PushConnection> connection;
                {
                    // The connection is registered before Read starts, so the first frame finds
                    // its entries in both maps. Ids count up from 1 and are not reused.
                    std::lock_guard<std::mutex> lock(m_mutex);
                    const int id = m_next_id++;
                    connection = std::make_shared<PushConnection>(
                        id, std::move(socket), [this](PushFrame frame) { return OnFrame(std::move(frame)); },
                        [this](int gone) { OnGone(gone); });
                    m_connections[id] = connection;
                    m_clients[id].connection = id;
                    ++m_accepted;
                }
                m_changed.notify_all();
                connection->Read();
            }
            // One accept is pending at a time, so the next is queued here, also after an error
            // other than cancellation.
            Accept();
        });
    }

    // On the server's thread.
    bool OnFrame(PushFrame frame) {
        std::shared_ptr<PushConnection> answer_to;
        bool reading;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            reading = m_reading;
            // A frame with is_login "0" is treated as a keep-alive. The shared pointer is taken
            // under the lock, but the answer is sent after it is released.
            if (m_answer_keepalive && reading && frame.is_login == "0") {
                auto connection = m_connections.find(frame.connection);
                if (connection != m_connections.end()) answer_to = connection->second;
            }
            auto client = m_clients.find(frame.connection);
            // The entry may be gone already, because Send can forget connections whose frames are
            // still on their way. Such a frame is recorded below but counted for no client.
            if (client != m_clients.end()) {
                ++client->second.frames;
                if (frame.is_login == "1") {
                    client->second.logged_in = true;
                    client->second.username = frame.username;
                }
            }
            // Moved last, because the code above still reads the frame's members.
            m_frames.push_back(std::move(frame));
        }
        m_changed.notify_all();
        if (answer_to) answer_to->Send(PushServer::MakeFrame(R"({"msg_type":0})"), false);
        return reading;
    }

    void OnGone(int id) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Erasing an absent id does nothing, so this is harmless after Send or Stop has
            // emptied the maps.
            m_connections.erase(id);
            m_clients.erase(id);
        }
        m_changed.notify_all();
    }

    // Runs the work on the server's thread and waits for it; rethrows.
    void RunOnIo(std::function<void()> work) {
        // The task stores an exception thrown by the work, and get rethrows it in the caller.
        // Capturing the local task by reference works because this function waits for it to
        // finish. Calling this from the server's thread would block that thread forever.
        std::packaged_task<void()> task(std::move(work));
        std::future<void> finished = task.get_future();
        {
            // Posted before Stop marks the server stopped, so it runs.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopped) {
                return;
            }
            asio::post(m_io, [&task] { task(); });
        }
        finished.get();
    }

    const std::string m_address;
    // Declared first and so destroyed last: the acceptor and the connections' sockets need their
    // io_context until they are gone.
    asio::io_context m_io;
    // Keeps the thread running while nothing is listening or connected.
    asio::executor_work_guard<asio::io_context::executor_type> m_work{m_io.get_executor()};
    tcp::acceptor m_acceptor;
    std::thread m_thread;
    std::uint16_t m_port = 0;

    // Guards the members below it. Mutable, like the condition variable, so that the const getters
    // and waits can lock it.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    bool m_stopped = false;
    bool m_answer_keepalive = true;
    bool m_reading = true;
    int m_next_id = 1;
    std::size_t m_accepted = 0;
    std::map<int, std::shared_ptr<PushConnection>> m_connections;
    std::map<int, PushClient> m_clients;
    std::vector<PushFrame> m_frames;
};

PushServer::PushServer(std::uint16_t port, const std::string& address)
    : m_impl(std::make_unique<Impl>(port, address)) {}

PushServer::~PushServer() = default;

void PushServer::Stop() { m_impl->Stop(); }

std::uint16_t PushServer::port() const { return m_impl->port(); }

void PushServer::SetKeepAliveAnswers(bool answer) { m_impl->SetKeepAliveAnswers(answer); }

void PushServer::SetReading(bool reading) { m_impl->SetReading(reading); }

std::string PushServer::MakeFrame(const std::string& text) {
    // Leaves room for at least one zero byte, which marks the end of the text: 1027 bytes of text
    // plus one zero fill the frame.
    if (text.size() >= kFrameSize) {
        throw std::invalid_argument("a push frame holds at most 1027 bytes of text");
    }
    std::string frame = text;
    frame.resize(kFrameSize, '\0');
    return frame;
}

std::size_t PushServer::PushText(const std::string& text) { return m_impl->Send(MakeFrame(text), false, false); }

// Sends the bytes without padding, so the caller decides where the zero bytes are, or whether
// there are any.
std::size_t PushServer::PushRaw(const std::string& frame) {
    if (frame.size() != kFrameSize) {
        throw std::invalid_argument("a push frame has exactly 1028 bytes");
    }
    return m_impl->Send(frame, false, false);
}

std::size_t PushServer::PushPartialAndClose(std::size_t bytes) {
    if (bytes >= kFrameSize) {
        throw std::invalid_argument("a partial frame has fewer than 1028 bytes");
    }
    // With 10 bytes the clients get the first 10 characters of the JSON text and then a close. The
    // connections are forgotten at once, as in DropConnections.
    return m_impl->Send(MakeFrame(kPartialFrameText).substr(0, bytes), true, true);
}

std::size_t PushServer::DropConnections() { return m_impl->Send(std::string(), true, true); }

void PushServer::RefuseConnections() { m_impl->SetAccepting(false); }

void PushServer::AcceptConnections() { m_impl->SetAccepting(true); }

std::vector<PushClient> PushServer::Clients() const { return m_impl->Clients(); }

std::size_t PushServer::ClientCount() const { return m_impl->ClientCount(); }

std::size_t PushServer::AcceptedCount() const { return m_impl->AcceptedCount(); }

std::vector<PushFrame> PushServer::Frames() const { return m_impl->Frames(); }

void PushServer::ClearFrames() { m_impl->ClearFrames(); }

bool PushServer::WaitForClients(std::size_t count, std::chrono::milliseconds timeout) const {
    return m_impl->WaitForClients(count, timeout);
}

bool PushServer::WaitForAccepted(std::size_t count, std::chrono::milliseconds timeout) const {
    return m_impl->WaitForAccepted(count, timeout);
}

bool PushServer::WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) const {
    return m_impl->WaitForFrames(count, timeout);
}

}  // namespace vendorsim
