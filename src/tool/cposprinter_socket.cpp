#include <boost/asio/write.hpp>
#include <boost/system/system_error.hpp>

#include <atomic>

#include "loginit.h"
#include "tool/cposprinter.h"

namespace {

std::atomic<unsigned short> g_port{9100};
std::atomic<long long> g_connect_timeout_ms{5000};
std::atomic<long long> g_write_timeout_ms{10000};

// The readable text of an error, as the networking library's exceptions give it.
std::string ErrorText(const boost::system::error_code& ec, const char* operation) {
    return boost::system::system_error(ec, operation).what();
}

}  // namespace

void CPosPrinter::SetChufangPort(unsigned short port) { g_port = port; }

void CPosPrinter::SetChufangTimeouts(std::chrono::milliseconds connect,
                                     std::chrono::milliseconds write) {
    g_connect_timeout_ms = connect.count();
    g_write_timeout_ms = write.count();
}

bool CPosPrinter::RunUntil(const bool& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    m_io_context.restart();
    while (!done) {
        if (m_io_context.run_one_until(deadline) == 0 && !done) {
            boost::system::error_code ignored;
            m_socket.close(ignored);
            // Let the aborted operation's handler run before its state goes away.
            m_io_context.restart();
            m_io_context.run();
            return false;
        }
    }
    return true;
}

bool CPosPrinter::ConnectChufang(const std::string& ip, std::string& error) {
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(ip, ec);
    if (ec) {
        error = ErrorText(ec, "make_address");
        return false;
    }
    const boost::asio::ip::tcp::endpoint endpoint(address, g_port.load());
    bool done = false;
    m_socket.async_connect(endpoint, [&](const boost::system::error_code& result) {
        ec = result;
        done = true;
    });
    if (!RunUntil(done, std::chrono::milliseconds(g_connect_timeout_ms.load()))) {
        ec = boost::asio::error::timed_out;
    }
    if (ec) {
        error = ErrorText(ec, "connect");
        boost::system::error_code ignored;
        m_socket.close(ignored);
        return false;
    }
    return true;
}

int CPosPrinter::WriteSocket(const char* buf, int len) {
    boost::system::error_code ec;
    bool done = false;
    boost::asio::async_write(m_socket, boost::asio::buffer(buf, len < 0 ? 0 : len),
                             [&](const boost::system::error_code& result, std::size_t) {
                                 ec = result;
                                 done = true;
                             });
    if (!RunUntil(done, std::chrono::milliseconds(g_write_timeout_ms.load()))) {
        ec = boost::asio::error::timed_out;
    }
    if (ec) {
        LOG_INFO(ErrorText(ec, "write"));
        // A broken connection stays broken; closing it makes the ticket's
        // remaining writes fail at once instead of each waiting out its limit.
        boost::system::error_code ignored;
        m_socket.close(ignored);
    }
    return 0;
}
