#include "platform/os/single_instance.h"

#include <errno.h>
#include <fcntl.h>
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
constexpr auto kAskTimeout = std::chrono::milliseconds(200);
// A look accepts this many at most, and this many are heard at once: a
// process holding connections open cannot keep the caller (the UI thread) busy.
constexpr int kAcceptsPerLook = 16;
constexpr std::size_t kMostPeers = 32;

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
    for (const Peer& peer : m_peers) ::close(peer.fd);
    m_peers.clear();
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

SingleInstance::Ask SingleInstance::JudgeAsk(const std::string& heard) {
    const std::string word(kActivate, sizeof kActivate - 1);
    if (heard == word) return Ask::kActivate;
    return heard.size() < word.size() && word.compare(0, heard.size(), heard) == 0 ? Ask::kIncomplete : Ask::kOther;
}

bool SingleInstance::TakeActivations() { return TakeActivations(std::chrono::steady_clock::now()); }

bool SingleInstance::TakeActivations(std::chrono::steady_clock::time_point now) {
    if (m_listen_fd < 0) return false;
    for (int accepted = 0; accepted < kAcceptsPerLook;) {
        const int fd = ::accept4(m_listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            break;  // none waiting
        }
        ++accepted;
        // Full: the longest silent goes, so a new ask is always heard.
        if (m_peers.size() >= kMostPeers) {
            ::close(m_peers.front().fd);
            m_peers.erase(m_peers.begin());
        }
        m_peers.push_back(Peer{fd, now, std::string()});
    }
    bool activate = false;
    for (auto peer = m_peers.begin(); peer != m_peers.end();) {
        // What has arrived, up to the word's length: an ask is judged by that.
        bool done = false;
        for (;;) {
            char text[2 * sizeof kActivate];
            const ssize_t n = ::recv(peer->fd, text, sizeof text, MSG_DONTWAIT);
            if (n <= 0) {
                done = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
                if (n < 0 && errno == EINTR) continue;
                break;
            }
            peer->heard.append(text, static_cast<std::size_t>(n));
            const Ask ask = JudgeAsk(peer->heard);
            activate = activate || ask == Ask::kActivate;
            if (ask == Ask::kIncomplete) continue;
            done = true;
            break;
        }
        // Silent or slow: dropped, as a start that said nothing.
        if (done || now - peer->since >= kAskTimeout) {
            ::close(peer->fd);
            peer = m_peers.erase(peer);
        } else {
            ++peer;
        }
    }
    return activate;
}

}  // namespace qv::os
