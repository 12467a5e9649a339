#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>

#include <ctime>
#include <random>
#include <utility>

#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "print/journal/printjournal.h"
#include "push/cmessagepush_queue.h"
#include "base/params.h"
#include "platform/os/tcp_socket.h"

using boost::asio::ip::tcp;

namespace {

// Slices of a connect attempt, so that a stop is seen at once.
constexpr std::chrono::milliseconds kConnectSlice{50};
// The kernel's own probes, beside the frames: 30 s idle, then 3 × 10 s.
constexpr int kTcpKeepIdleS = 30;
constexpr int kTcpKeepIntervalS = 10;
constexpr int kTcpKeepCount = 3;

long long SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Connects within `limit`, running `io` in short slices so that a stop
// (`running` false) ends the attempt at once.
bool ConnectWithin(boost::asio::io_context& io, tcp::socket& socket, const tcp::endpoint& endpoint,
                   std::chrono::milliseconds limit, const std::atomic<bool>& running,
                   boost::system::error_code& ec) {
    bool done = false;
    socket.async_connect(endpoint, [&](const boost::system::error_code& result) {
        ec = result;
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    io.restart();
    while (!done && running && std::chrono::steady_clock::now() < deadline) {
        io.run_one_for(kConnectSlice);
    }
    if (!done) {
        boost::system::error_code ignored;
        socket.close(ignored);
        // Let the aborted connect's handler run before its state goes away.
        io.restart();
        io.run();
        ec = running ? boost::asio::error::timed_out : boost::asio::error::operation_aborted;
        return false;
    }
    return !ec;
}

}  // namespace

class CMessagePush::Socket : public tcp::socket {
public:
    using tcp::socket::basic_stream_socket;
};

void CMessagePush::KeepAlive() {
    int failures = 0;
    long long down_since = -1;  // steady ms the link went down, -1 while up
    while (m_running) {
        boost::system::error_code ec;
        {
            std::lock_guard<std::mutex> lock(m_wait_mutex);
            if (m_link_lost) {
                m_link_lost = false;
                if (down_since < 0) down_since = SteadyMs();
            }
        }
        if (down_since >= 0) DropSocket();
        if (!CurrentSocket()) {
            if (!Reconnect(ec)) {
                if (!m_running) break;
                LOG_INFO("write err info:" << ec.message());
                LOG_INFO("push connection to " << m_host << ":" << m_port << " failed: " << ec.message());
                DropSocket();
                {
                    std::lock_guard<std::mutex> lock(m_wait_mutex);
                    m_connect_failed = true;
                }
                m_wait_cv.notify_all();
                if (down_since < 0) {
                    down_since = SteadyMs();
                    if (!LossReported()) LOG_INFO("push link down: " << ec.message());
                }
                WaitWhileRunning(ReconnectPause(failures++));
                continue;
            }
            if (down_since >= 0 && m_published_once) {
                LOG_INFO("push link back after " << (SteadyMs() - down_since) << " ms down");
            }
            down_since = -1;
            failures = 0;
            // Orders pushed while nobody listened are fetched from the list.
            m_recover = true;
            WakeWaits();
        } else if (DropIfSilent()) {
            down_since = SteadyMs();
            continue;
        } else if (!SendKeepAlive(ec)) {
            if (!m_running) break;
            if (!LossReported()) LOG_INFO("push link down: keep-alive write failed: " << ec.message());
            down_since = SteadyMs();
            DropSocket();
            continue;
        }
        std::unique_lock<std::mutex> lock(m_wait_mutex);
        m_wait_cv.wait_for(lock, m_intervals.keepalive, [this] { return !m_running || m_link_lost; });
    }
    OnThreadExit();
}

bool CMessagePush::DropIfSilent() {
    const long long silent_ms = SteadyMs() - m_last_frame_ms.load();
    const std::chrono::milliseconds limit =
        m_server_answers ? m_intervals.silence_limit : m_intervals.quiet_server_limit;
    if (silent_ms <= limit.count()) return false;
    LOG_INFO("push link down: no frame for " << silent_ms << " ms");
    // A server that has stopped answering keep-alives is given the long
    // limit from now on, not dropped every half minute.
    if (!m_link_answered) m_server_answers = false;
    DropSocket();
    return true;
}

bool CMessagePush::LossReported() {
    std::lock_guard<std::mutex> lock(m_wait_mutex);
    return m_link_lost;
}

std::chrono::milliseconds CMessagePush::ReconnectPause(int failures) {
    long long pause = m_intervals.reconnect_first.count();
    for (int i = 0; i < failures && pause < m_intervals.reconnect_max.count(); ++i) pause *= 2;
    pause = std::min(pause, static_cast<long long>(m_intervals.reconnect_max.count()));
    // Many shops losing the same server must not come back in lockstep.
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<long long> jitter(0, pause / 5);
    return std::chrono::milliseconds(pause + jitter(random));
}

void CMessagePush::ReceiveMessage() {
    while (m_running) {
        const std::shared_ptr<Socket> socket = CurrentSocket();
        if (!socket) {
            WaitForLink();
            continue;
        }
        PushFrame frame;
        boost::system::error_code ec;
        boost::asio::read(*socket, boost::asio::buffer(frame), ec);
        if (ec) {
            // A read ended by Stop is no error worth a line.
            if (!m_running) break;
            LogReadError(ec);
            LinkLost(socket, ec.message());
            continue;
        }
        m_last_frame_ms = SteadyMs();
        if (!HandlePushText(PushFrameText(frame))) LinkLost(socket, "frame out of step");
    }
    OnThreadExit();
}

void CMessagePush::WaitForLink() {
    // While a connection is being made there is nothing to read and nothing
    // has failed: the worker sleeps until the keep-alive worker has it up or
    // has failed to make it.
    std::unique_lock<std::mutex> lock(m_wait_mutex);
    m_wait_cv.wait(lock, [this] { return !m_running || m_connected || m_connect_failed; });
    if (!m_running || m_connected) return;
    lock.unlock();
    LogReadError(boost::asio::error::not_connected);
    lock.lock();
    m_wait_cv.wait_for(lock, m_intervals.read_error_pause, [this] { return !m_running || m_connected; });
}

void CMessagePush::LogReadError(const boost::system::error_code& ec) {
    LOG_INFO("read err:" << ec.message());
    LOG_INFO("push read from " << m_host << ":" << m_port << " failed: " << ec.message());
}

void CMessagePush::LinkLost(const std::shared_ptr<Socket>& socket, const std::string& why) {
    {
        std::lock_guard<std::mutex> lock(m_socket_mutex);
        if (m_socket != socket) return;  // already replaced
    }
    LOG_INFO("push link down: " << why);
    // Flagged before the socket goes, so the keep-alive worker never takes
    // the reconnect for the end of an outage it has not seen begin.
    {
        std::lock_guard<std::mutex> lock(m_wait_mutex);
        m_link_lost = true;
    }
    m_wait_cv.notify_all();
    // The keep-alive worker may have put a new connection in its place.
    DropSocket(socket);
}

bool CMessagePush::SendKeepAlive(boost::system::error_code& ec) {
    m_keepalive_msg = BuildPushClientMessage(GetCurrentUsername(), std::time(nullptr), false);
    PushFrame new_msg;
    return WriteFrame(m_keepalive_msg, new_msg, ec);
}

bool CMessagePush::SendLogin(boost::system::error_code& ec) {
    m_login_message = BuildPushClientMessage(GetCurrentUsername(), std::time(nullptr), true);
    PushFrame login_msg;
    return WriteFrame(m_login_message, login_msg, ec);
}

bool CMessagePush::WriteFrame(const std::string& text, PushFrame& frame,
                              boost::system::error_code& ec) {
    if (!FramePushMessage(text, frame)) {
        LOG_INFO("push message refused, " << text.size() << " bytes do not fit a frame");
        ec = boost::asio::error::message_size;
        return false;
    }
    const std::shared_ptr<Socket> socket = CurrentSocket();
    if (!socket) {
        ec = boost::asio::error::not_connected;
        return false;
    }
    std::size_t written = 0;
    std::string error;
    // A server that stops reading must not hold the keep-alive worker.
    if (!qv::os::SendAllWithin(socket->native_handle(), frame.data(), frame.size(),
                               static_cast<int>(m_intervals.write_deadline.count()), written, error)) {
        ec = error == "write timed out" ? boost::asio::error::timed_out : boost::asio::error::broken_pipe;
        return false;
    }
    return true;
}

bool CMessagePush::Reconnect(boost::system::error_code& ec) {
    DropSocket();
    if (!m_io_context) m_io_context = std::make_shared<boost::asio::io_context>();
    tcp::resolver resolver(*m_io_context);
    const tcp::resolver::results_type endpoints = resolver.resolve(tcp::v4(), m_host, m_port, ec);
    if (ec) return false;
    ec = boost::asio::error::host_not_found;
    for (const tcp::resolver::results_type::value_type& entry : endpoints) {
        auto socket = std::make_shared<Socket>(*m_io_context);
        if (!ConnectWithin(*m_io_context, *socket, entry.endpoint(), m_intervals.connect_timeout, m_running, ec)) {
            if (!m_running) return false;
            continue;
        }
        qv::os::EnableTcpKeepAlive(socket->native_handle(), kTcpKeepIdleS, kTcpKeepIntervalS, kTcpKeepCount);
        qv::os::SetTcpUserTimeout(socket->native_handle(), static_cast<int>(m_intervals.user_timeout.count()));
        m_last_frame_ms = SteadyMs();
        m_link_answered = false;
        if (!Publish(socket)) {
            ec = boost::asio::error::operation_aborted;
            return false;
        }
        if (!SendLogin(ec)) {
            DropSocket();
            return false;
        }
        return true;
    }
    return false;
}

bool CMessagePush::HandlePushText(const std::string& text) {
    const PushMessage message = ParsePushMessage(text);
    switch (message.kind) {
        case PushMessage::Kind::kNotObject:
            LOG_INFO("message 非法！");
            // Every later frame would be read out of step: start afresh.
            return false;
        case PushMessage::Kind::kNoMsgType:
            LOG_INFO("push message skipped: msg_type missing or not an integer");
            NoteKeepAliveAnswer();
            return true;
        case PushMessage::Kind::kBadOrderIds:
            LOG_INFO("new order message skipped: waimai_order_id or waimai_order_no missing, "
                     "not a string or not a plain id");
            return true;
        case PushMessage::Kind::kOther:
            NoteKeepAliveAnswer();
            return true;
        case PushMessage::Kind::kNewOrder:
            break;
    }
    const bool known = KnowsOrder(message.order_id);
    const bool taken = known || m_push_flood.Admit(SteadyMs());
    std::size_t admitted = 0;
    std::size_t hints = 0;
    if (m_push_flood.Report(SteadyMs(), admitted, hints)) {
        LOG_INFO("push flood: " << admitted + hints << " unknown orders pushed, " << admitted
                                << " taken in, " << hints
                                << " only checked against the new-order list");
    }
    if (!taken) {
        // A frame beyond the bound may still be a real order: the list, which
        // forged frames cannot reach, says which.
        m_flood_hints = true;
        WakeWaits();
        return true;
    }
    OnNewOrder(message.order_id, message.order_no);
    return true;
}

void CMessagePush::OnNewOrder(const std::string& order_id, const std::string& order_no) {
    // The settings are read before the print job is queued.
    m_engine->Post(ev::TakenIn{m_account, NamedOrder{order_id, order_no}, JournalSource::kPush,
                               GetParam("setting_is_new_waimai_voice") == "1",
                               GetParam("setting_is_new_waimai_autoconfirm") == "1"});
}

void CMessagePush::NoteKeepAliveAnswer() {
    m_link_answered = true;
    m_server_answers = true;
}

std::shared_ptr<CMessagePush::Socket> CMessagePush::CurrentSocket() {
    std::lock_guard<std::mutex> lock(m_socket_mutex);
    return m_socket;
}

bool CMessagePush::Publish(std::shared_ptr<Socket> socket) {
    {
        std::lock_guard<std::mutex> lock(m_socket_mutex);
        // Checked under the lock that Stop's DropSocket takes: a socket
        // published after a stop would never be shut down.
        if (!m_running) return false;
        m_socket = std::move(socket);
        m_connected = true;
        m_link_since_ms = JournalNowMs();
        m_published_once = true;
    }
    {
        std::lock_guard<std::mutex> lock(m_wait_mutex);
        m_connect_failed = false;
    }
    // The receive worker waits for a connection.
    WakeWaits();
    NoteLinkChanged();
    return true;
}

void CMessagePush::DropSocket(const std::shared_ptr<Socket>& only) {
    std::shared_ptr<Socket> socket;
    {
        std::lock_guard<std::mutex> lock(m_socket_mutex);
        if (only && m_socket != only) return;
        socket.swap(m_socket);
        if (m_connected) m_link_since_ms = JournalNowMs();
        m_connected = false;
    }
    if (!socket) return;
    boost::system::error_code ignored;
    socket->shutdown(Socket::shutdown_both, ignored);
    if (m_running) NoteLinkChanged();
    // The descriptor closes when the last holder (this thread, or a reader
    // woken by the shutdown) lets go.
}
