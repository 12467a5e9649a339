/*
 * Runs the push connection with two worker loops that share m_socket. KeepAlive is the only
 * writer: it sends a message at each interval and, when that fails, connects anew and logs in.
 * ReceiveMessage blocks on reading whole frames and turns each new-order message into queued jobs.
 * Both loops end once m_running is false, and DropSocket wakes whichever of them is blocked on a
 * socket.
 */
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <ctime>
#include <utility>

#include "loginit.h"
#include "network/cmessagepush.h"
#include "params.h"

using boost::asio::ip::tcp;

// The first round takes the failure path too: no socket is published yet, so SendKeepAlive reports
// not_connected and Reconnect makes the first connection. By default the next round follows after
// 10 s, or after 30 s when connecting failed.
void CMessagePush::KeepAlive() {
    while (m_running) {
        boost::system::error_code ec;
        // A failed keep-alive (or none yet) means a new connection at once.
        if (!SendKeepAlive(ec) && !Reconnect(ec)) {
            if (m_running) {
                LOG_INFO("write err info:" << ec.message());
                LOG_INFO("push connection to " << m_host << ":" << m_port << " failed: " << ec.message());
            }
            // Reconnect may have published a socket and then failed at the login; left in place,
            // it would keep the reader waiting on a connection that never logged in.
            DropSocket();
            WaitWhileRunning(m_intervals.reconnect_pause);
            continue;
        }
        WaitWhileRunning(m_intervals.keepalive);
    }
    // Comes last because the object may be freed in this call; no member may be touched after it.
    OnThreadExit();
}

// Never repairs the connection itself: after a failed read it pauses, then reads from whatever
// socket KeepAlive has published by then.
void CMessagePush::ReceiveMessage() {
    while (m_running) {
        PushFrame frame;
        boost::system::error_code ec;
        if (!ReadFrame(frame, ec)) {
            // A read ended by Stop is no error worth a line.
            if (!m_running) break;
            LOG_INFO("read err:" << ec.message());
            LOG_INFO("push read from " << m_host << ":" << m_port << " failed: " << ec.message());
            WaitWhileRunning(m_intervals.read_error_pause);
            continue;
        }
        HandlePushText(PushFrameText(frame));
    }
    OnThreadExit();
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

// Both callers run on the keep-alive worker, so two frames never interleave on the socket. On
// false, ec says why: message_size, not_connected or the error of the write itself.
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
    boost::asio::write(*socket, boost::asio::buffer(frame), ec);
    return !ec;
}

// Tries the resolved IPv4 addresses in turn and logs in on the first that connects. A failed login
// ends the attempt without trying the rest. The old socket is dropped first, which also wakes a
// reader still blocked on it.
bool CMessagePush::Reconnect(boost::system::error_code& ec) {
    DropSocket();
    tcp::resolver resolver(m_io_context);
    const tcp::resolver::results_type endpoints = resolver.resolve(tcp::v4(), m_host, m_port, ec);
    if (ec) return false;
    // Stands when the resolver returns an empty list; otherwise ec would still read as success
    // while the function returns false.
    ec = boost::asio::error::host_not_found;
    for (const tcp::resolver::results_type::value_type& entry : endpoints) {
        auto socket = std::make_shared<Socket>(m_io_context);
        socket->open(tcp::v4(), ec);
        if (ec) return false;
        if (!BeginConnect(socket)) {
            ec = boost::asio::error::operation_aborted;
            return false;
        }
        socket->connect(entry.endpoint(), ec);
        if (!FinishConnect(socket, !ec)) {
            // Connected, but a stop came meanwhile: ec is clear and must not be returned so. If
            // another address follows, BeginConnect then refuses it.
            if (!ec) ec = boost::asio::error::operation_aborted;
            continue;
        }
        return SendLogin(ec);
    }
    return false;
}

bool CMessagePush::ReadFrame(PushFrame& frame, boost::system::error_code& ec) {
    const std::shared_ptr<Socket> socket = CurrentSocket();
    if (!socket) {
        ec = boost::asio::error::not_connected;
        return false;
    }
    // Returns once the whole frame is filled or the connection fails, so a partly received frame
    // is never parsed.
    boost::asio::read(*socket, boost::asio::buffer(frame), ec);
    return !ec;
}

void CMessagePush::HandlePushText(const std::string& text) {
    const PushMessage message = ParsePushMessage(text);
    switch (message.kind) {
        case PushMessage::Kind::kNotObject:
            LOG_INFO("message 非法！");
            return;
        case PushMessage::Kind::kNoMsgType:
            LOG_INFO("push message skipped: msg_type missing or not an integer");
            return;
        case PushMessage::Kind::kBadOrderIds:
            LOG_INFO("new order message skipped: waimai_order_id or waimai_order_no missing, "
                     "not a string or not a plain id");
            return;
        case PushMessage::Kind::kOther:
            return;
        case PushMessage::Kind::kNewOrder:
            break;
    }
    // A setting other than "1", or an empty one, counts as off. The print job is queued whatever
    // the two settings say.
    if (GetParam("setting_is_new_waimai_voice") == "1") AddVoiceTask(message.order_id);
    if (GetParam("setting_is_new_waimai_autoconfirm") == "1") AddConfirmTask(message.order_id);
    AddPrintTask(message.order_id, message.order_no);
}

std::shared_ptr<CMessagePush::Socket> CMessagePush::CurrentSocket() {
    std::lock_guard<std::mutex> lock(m_socket_mutex);
    return m_socket;
}

bool CMessagePush::BeginConnect(std::shared_ptr<Socket> socket) {
    std::lock_guard<std::mutex> lock(m_socket_mutex);
    // Checked under the lock that Stop's DropSocket takes: a socket taken up
    // after a stop would never be shut down.
    if (!m_running) return false;
    m_connecting = std::move(socket);
    return true;
}

// Tests m_running again under the lock, so a connect that succeeds after a stop is not published;
// the socket then closes as its last reference goes.
bool CMessagePush::FinishConnect(std::shared_ptr<Socket> socket, bool connected) {
    std::lock_guard<std::mutex> lock(m_socket_mutex);
    m_connecting.reset();
    if (!connected || !m_running) return false;
    m_socket = std::move(socket);
    return true;
}

void CMessagePush::DropSocket() {
    std::shared_ptr<Socket> socket;
    std::shared_ptr<Socket> connecting;
    {
        std::lock_guard<std::mutex> lock(m_socket_mutex);
        socket.swap(m_socket);
        // Copied, not swapped out: BeginConnect and FinishConnect alone set and clear
        // m_connecting.
        connecting = m_connecting;
    }
    boost::system::error_code ignored;
    // Ends a blocking connect of the keep-alive worker, which lets go of it.
    if (connecting) connecting->shutdown(Socket::shutdown_both, ignored);
    if (!socket) return;
    socket->shutdown(Socket::shutdown_both, ignored);
    // The descriptor closes when the last holder (this thread, or a reader
    // woken by the shutdown) lets go.
}
