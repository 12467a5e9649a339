#include "platform/os/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/os/paths.h"

namespace qv::os {
namespace {

constexpr char kActivate[] = "activate\n";
// How often a start looks again at a lock whose holder does not listen: it
// is just starting (it listens within moments) or exiting (the lock goes).
constexpr auto kLockRetryDelay = std::chrono::milliseconds(50);
// An ask is written right after connecting; one that says nothing is dropped.
constexpr int kAskReadTimeoutMs = 200;

bool SocketAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

SingleInstance::~SingleInstance() { Release(); }

void SingleInstance::StopListening() {
    if (m_listen_fd < 0) return;
    ::close(m_listen_fd);
    m_listen_fd = -1;
    // Removed while the lock is still held: no later copy has bound it yet.
    ::unlink(m_socket_path.c_str());
}

void SingleInstance::Release() {
    StopListening();
    if (m_lock_fd >= 0) ::close(m_lock_fd);
    m_lock_fd = -1;
}

SingleInstance::Role SingleInstance::Acquire(const std::string& dir, std::chrono::milliseconds exit_wait) {
    if (dir.empty() || !EnsureDirectory(dir)) {
        m_error = "no data folder";
        return Role::kUnavailable;
    }
    ::chmod(dir.c_str(), 0700);
    m_lock_fd = ::open((dir + "/instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lock_fd < 0) {
        m_error = ErrnoText("instance.lock");
        return Role::kUnavailable;
    }
    const std::string socket_path = dir + "/instance.sock";
    const auto deadline = std::chrono::steady_clock::now() + exit_wait;
    for (;;) {
        int rc;
        do {
            rc = ::flock(m_lock_fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0) {
            m_error.clear();
            Listen(socket_path);
            return Role::kFirst;
        }
        if (errno != EWOULDBLOCK) {
            m_error = ErrnoText("instance.lock");
            ::close(m_lock_fd);
            m_lock_fd = -1;
            return Role::kUnavailable;
        }
        if (AskToActivate(socket_path) || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kLockRetryDelay);
    }
    ::close(m_lock_fd);
    m_lock_fd = -1;
    return Role::kOther;
}

bool SingleInstance::Listen(const std::string& socket_path) {
    sockaddr_un address;
    if (!SocketAddress(socket_path, address)) {
        m_error = "socket path too long: " + socket_path;
        return false;
    }
    // Left behind by a copy that crashed; the lock says none is running.
    ::unlink(socket_path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        m_error = ErrnoText("socket");
        return false;
    }
    // Like every file of the data folder, only its owner reads and writes it.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socket_path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
        m_error = ErrnoText("listen");
        ::close(fd);
        return false;
    }
    m_listen_fd = fd;
    m_socket_path = socket_path;
    return true;
}

bool SingleInstance::AskToActivate(const std::string& socket_path) {
    sockaddr_un address;
    if (!SocketAddress(socket_path, address)) {
        m_error = "socket path too long: " + socket_path;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_error = ErrnoText("socket");
        return false;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        m_error = ErrnoText("connect");
        ::close(fd);
        return false;
    }
    const ssize_t sent = ::send(fd, kActivate, sizeof kActivate - 1, MSG_NOSIGNAL);
    ::close(fd);
    if (sent != static_cast<ssize_t>(sizeof kActivate - 1)) {
        m_error = ErrnoText("send");
        // It listens: asking again would not make it hear.
        return true;
    }
    m_error.clear();
    return true;
}

bool SingleInstance::TakeActivations() {
    if (m_listen_fd < 0) return false;
    bool activate = false;
    for (;;) {
        const int fd = ::accept4(m_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            break;  // none waiting
        }
        pollfd ready{fd, POLLIN, 0};
        char text[2 * sizeof kActivate] = {};
        if (::poll(&ready, 1, kAskReadTimeoutMs) > 0) {
            const ssize_t n = ::recv(fd, text, sizeof text - 1, MSG_DONTWAIT);
            if (n == static_cast<ssize_t>(sizeof kActivate - 1) && std::strcmp(text, kActivate) == 0) {
                activate = true;
            }
        }
        ::close(fd);
    }
    return activate;
}

}  // namespace qv::os
