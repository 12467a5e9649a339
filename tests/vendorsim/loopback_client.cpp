/*
 * Wraps one blocking TCP connection to the local host and pads texts to fixed-size frames.
 */
#include "loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

LoopbackClient::LoopbackClient(std::uint16_t port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval limit{5, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        // Saved first, since close may overwrite errno.
        m_connect_error = errno;
        ::close(m_fd);
        m_fd = -1;
    }
}

LoopbackClient::~LoopbackClient() {
    if (m_fd >= 0) ::close(m_fd);
}

bool LoopbackClient::Send(const std::string& bytes) {
    // MSG_NOSIGNAL turns a closed peer into an error return, where SIGPIPE would end the test
    // program.
    return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string LoopbackClient::Read(std::size_t count) {
    std::string data(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        // One recv may return part of the data, so the loop asks for the rest.
        const ssize_t n = ::recv(m_fd, &data[got], count - got, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    data.resize(got);
    return data;
}

bool LoopbackClient::AtEnd() {
    char byte;
    // A time-out gives -1 and so false; a byte that was waiting is consumed.
    return ::recv(m_fd, &byte, 1, 0) == 0;
}

std::string Frame(const std::string& text) {
    std::string frame = text;
    frame.resize(1028, '\0');
    return frame;
}
