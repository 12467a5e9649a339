#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/system/system_error.hpp>

#include <algorithm>
#include <atomic>

#include "base/loginit.h"
#include "base/shutdown.h"
#include "platform/os/tcp_socket.h"
#include "print/settings/chufangaddress.h"
#include "print/layout/cposprinter.h"

namespace {

std::atomic<unsigned short> g_port{9100};
std::atomic<long long> g_connect_timeout_ms{5000};
std::atomic<long long> g_write_timeout_ms{10000};
// A look at a paused printer is repeated every 250 ms: a printer on the
// shop's network that is there connects well within this.
constexpr long long kLookConnectMs = 200;

// How soon a write or a read under way notices the quit.
constexpr std::chrono::milliseconds kQuitCheck{20};

// Real-time status requests: printer status, offline cause, paper sensor.
const char kStatusRequest[] = "\x10\x04\x01\x10\x04\x02\x10\x04\x04";
constexpr std::size_t kStatusAnswers = 3;

// Reads the answers of a status request: every status byte has bit 4 set
// and bit 7 clear; anything else is no answer.
std::string DescribeStatus(const std::string& answers) {
    for (char c : answers) {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b & 0x90) != 0x10) return "unknown";
    }
    if (answers.empty()) return "unknown";
    const unsigned char printer = static_cast<unsigned char>(answers[0]);
    const unsigned char cause = answers.size() > 1 ? static_cast<unsigned char>(answers[1]) : 0x12;
    const unsigned char paper = answers.size() > 2 ? static_cast<unsigned char>(answers[2]) : 0x12;
    if (cause & 0x04) return "cover open";
    if ((cause & 0x20) || (paper & 0x60)) return "paper out";
    if (cause & 0x40) return "error";
    if (printer & 0x08) return "offline";
    return "online";
}

// The readable text of an error, as the networking library's exceptions give it.
std::string ErrorText(const boost::system::error_code& ec, const char* operation) {
    return boost::system::system_error(ec, operation).what();
}

}  // namespace

struct CPosPrinter::Link {
    boost::asio::io_context io_context;
    boost::asio::ip::tcp::socket socket{io_context};
};

CPosPrinter::CPosPrinter() : m_link(std::make_unique<Link>()) {}

CPosPrinter::~CPosPrinter() { CloseChufang(); }

bool CPosPrinter::IsChufangOpen() const { return m_link->socket.is_open(); }

void CPosPrinter::CloseChufang() {
    boost::system::error_code ignored;
    m_link->socket.close(ignored);
}

void CPosPrinter::SetChufangPort(unsigned short port) { g_port = port; }

void CPosPrinter::SetChufangTimeouts(std::chrono::milliseconds connect,
                                     std::chrono::milliseconds write) {
    g_connect_timeout_ms = connect.count();
    g_write_timeout_ms = write.count();
}

bool CPosPrinter::RunOneUntil(std::chrono::steady_clock::time_point deadline) {
    while (!ShuttingDown()) {
        const auto slice = std::min(deadline, std::chrono::steady_clock::now() + kQuitCheck);
        if (m_link->io_context.run_one_until(slice) > 0) return true;
        if (slice == deadline) return false;
    }
    return false;
}

bool CPosPrinter::RunUntil(const bool& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    m_link->io_context.restart();
    while (!done) {
        if (!RunOneUntil(deadline) && !done) {
            boost::system::error_code ignored;
            m_link->socket.close(ignored);
            // Let the aborted operation's handler run before its state goes away.
            m_link->io_context.restart();
            m_link->io_context.run();
            return false;
        }
    }
    return true;
}

bool CPosPrinter::ConnectChufang(const std::string& ip, std::string& error, bool look) {
    boost::system::error_code ec;
    std::string host;
    unsigned short port = g_port.load();
    SplitChufangAddress(ip, host, port);
    const auto address = boost::asio::ip::make_address(host, ec);
    if (ec) {
        error = ErrorText(ec, "make_address");
        return false;
    }
    const boost::asio::ip::tcp::endpoint endpoint(address, port);
    bool done = false;
    m_link->socket.async_connect(endpoint, [&](const boost::system::error_code& result) {
        ec = result;
        done = true;
    });
    const long long limit = look ? std::min(kLookConnectMs, g_connect_timeout_ms.load()) : g_connect_timeout_ms.load();
    if (!RunUntil(done, std::chrono::milliseconds(limit))) {
        ec = boost::asio::error::timed_out;
    }
    if (ec) {
        error = ErrorText(ec, "connect");
        boost::system::error_code ignored;
        m_link->socket.close(ignored);
        return false;
    }
    // The status requests are tiny round trips; held back behind the ticket's
    // unacknowledged bytes they would each wait for a delayed ACK.
    boost::system::error_code ignored;
    m_link->socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    return true;
}

int CPosPrinter::WriteSocket(const char* buf, int len) {
    boost::system::error_code ec;
    bool done = false;
    std::size_t written = 0;
    boost::asio::async_write(m_link->socket, boost::asio::buffer(buf, len < 0 ? 0 : len),
                             [&](const boost::system::error_code& result, std::size_t n) {
                                 ec = result;
                                 written = n;
                                 done = true;
                             });
    if (!RunUntil(done, std::chrono::milliseconds(g_write_timeout_ms.load()))) {
        ec = boost::asio::error::timed_out;
    }
    if (ec) {
        m_write_failed = true;
        LOG_INFO(ErrorText(ec, "write"));
        // A broken connection stays broken; closing it makes the ticket's
        // remaining writes fail at once instead of each waiting out its limit.
        boost::system::error_code ignored;
        m_link->socket.close(ignored);
    }
    m_bytes_written += written;
    return 0;
}

std::string CPosPrinter::QueryChufangStatus(std::chrono::milliseconds wait) {
    boost::system::error_code ec;
    bool done = false;
    boost::asio::async_write(m_link->socket, boost::asio::buffer(kStatusRequest, sizeof(kStatusRequest) - 1),
                             [&](const boost::system::error_code& result, std::size_t) {
                                 ec = result;
                                 done = true;
                             });
    if (!RunUntil(done, std::chrono::milliseconds(g_write_timeout_ms.load())) || ec) {
        m_write_failed = true;
        return "unreachable";
    }
    // Reading stops at the deadline, and the socket is cancelled rather than
    // closed.
    char answers[kStatusAnswers];
    std::size_t got = 0;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (got < kStatusAnswers) {
        // A printer sends each answer byte as it is ready; one not acknowledged
        // at once holds the next back for the delayed-ACK time. The kernel
        // leaves quick-ACK mode on its own, so it is asked for before each read.
        qv::os::RequestQuickAck(m_link->socket.native_handle());
        done = false;
        std::size_t n = 0;
        m_link->socket.async_read_some(boost::asio::buffer(answers + got, kStatusAnswers - got),
                                 [&](const boost::system::error_code& result, std::size_t count) {
                                     ec = result;
                                     n = count;
                                     done = true;
                                 });
        m_link->io_context.restart();
        while (!done && RunOneUntil(deadline)) {
        }
        if (!done) {
            m_link->socket.cancel(ec);
            m_link->io_context.restart();
            m_link->io_context.run();
            break;
        }
        if (ec) {
            // Closed or reset: what was written before may not have printed.
            m_write_failed = true;
            return "unreachable";
        }
        got += n;
    }
    return DescribeStatus(std::string(answers, got));
}
