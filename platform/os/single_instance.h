#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace qv::os {

// One running copy per data folder. The first start holds an advisory lock on
// a file in the folder and listens on a local socket beside it; a later start
// finds the lock held and asks the running copy to come forward instead of
// running a second one. A copy that is exiting has stopped listening but may
// still hold the lock: a later start waits for it. The kernel drops the lock
// with the process, so a copy that crashed never blocks the next start.
class SingleInstance {
public:
    enum class Role {
        kFirst,        // this copy holds the lock and runs
        kOther,        // another copy runs; it was asked to come forward
        kUnavailable,  // no lock could be made (no data directory): run unguarded
    };

    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock in `dir` (made, private to the user, when missing). While
    // the lock is held by a copy that no longer listens (it is exiting), waits
    // up to `exit_wait` for it; kOther when it is still held then.
    Role Acquire(const std::string& dir, std::chrono::milliseconds exit_wait = std::chrono::seconds(10));
    // Why a later start could not reach the running copy, or why no lock was made.
    const std::string& Error() const { return m_error; }

    // The socket a later start connects to (first copy only, else -1); it is
    // readable when one has asked.
    int ListenFd() const { return m_listen_fd; }
    // Takes the asks waiting on the socket without ever waiting: accepts a
    // few connections a call, reads what each has sent so far, and drops one
    // that has not said its word within a moment of its connect (`now` is
    // the steady clock). True when one said "activate".
    bool TakeActivations();
    bool TakeActivations(std::chrono::steady_clock::time_point now);
    // Connections still to be heard: the caller looks again shortly.
    bool Waiting() const { return !m_peers.empty(); }

    // What a connection has said so far.
    enum class Ask { kIncomplete, kActivate, kOther };
    static Ask JudgeAsk(const std::string& heard);

    // No later start is brought forward from here on: the socket is closed
    // and removed, so a start waits for the lock instead.
    void StopListening();
    // Stops listening and lets the lock go; the destructor does the same.
    void Release();

private:
    bool Listen(const std::string& socket_path);
    // One try; false when nobody listens on the socket.
    bool AskToActivate(const std::string& socket_path);

    struct Peer {
        int fd;
        std::chrono::steady_clock::time_point since;
        std::string heard;
    };

    int m_lock_fd = -1;
    std::vector<Peer> m_peers;
    int m_listen_fd = -1;
    std::string m_socket_path;
    std::string m_error;
};

}  // namespace qv::os
