/*
 * Thin wrappers over Linux socket calls, plus a send loop bounded by a deadline. The option
 * setters return false on a refusal and leave the cause in errno.
 */
#include "platform/os/tcp_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace qv::os {

bool EnableTcpKeepAlive(int fd, int idle_s, int interval_s, int count) {
    const int on = 1;
    // Stops at the first refusal, so false can still leave the probes on with some timings unset.
    // With 60, 10 and 3, a silent peer is given up after about 60 + 3 * 10 = 90 seconds.
    return ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on)) == 0 &&
           ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle_s, sizeof(idle_s)) == 0 &&
           ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval_s, sizeof(interval_s)) == 0 &&
           ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof(count)) == 0;
}

bool SetTcpUserTimeout(int fd, int timeout_ms) {
    const unsigned int value = static_cast<unsigned int>(timeout_ms);
    return ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &value, sizeof(value)) == 0;
}

bool RequestQuickAck(int fd) {
    const int on = 1;
    return ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof(on)) == 0;
}

int OpenSocket(int family, int type, int protocol) { return ::socket(family, type | SOCK_CLOEXEC, protocol); }

// The descriptor stays open and still needs CloseSocket.
void ShutdownSocket(int fd) { ::shutdown(fd, SHUT_RDWR); }

int CloseSocket(int fd) { return ::close(fd); }

bool SendAllWithin(int fd, const char* data, std::size_t size, int timeout_ms, std::size_t& written,
                   std::string& error) {
    using Clock = std::chrono::steady_clock;
    // One deadline for the whole transfer: bytes that go out do not extend it.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    written = 0;
    while (written < size) {
        // MSG_DONTWAIT keeps even a blocking socket from waiting here, so the only wait is the
        // poll below, which has a limit.
        const ssize_t n = ::send(fd, data + written, size - written, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            error = std::strerror(errno);
            return false;
        }
        // Reached only when the socket takes no more. Whole milliseconds: 0.6 ms left counts as 0
        // and times out.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            error = "write timed out";
            return false;
        }
        pollfd pfd{fd, POLLOUT, 0};
        // Ready, timed out or interrupted, the loop goes back to send, which finds room, reports
        // the socket's error or leads to the deadline check again.
        if (::poll(&pfd, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
            error = std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace qv::os
