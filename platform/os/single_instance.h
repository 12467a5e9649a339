#pragma once
#include <string>

namespace qv::os {

// One running copy per user. The first start holds an advisory lock on a file
// in the user's data directory and listens on a local socket beside it; a
// later start finds the lock held and asks the running copy to come forward
// instead of running a second one. The kernel drops the lock with the
// process, so a copy that crashed never blocks the next start.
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

    // Takes the lock in `dir` (made, private to the user, when missing).
    Role Acquire(const std::string& dir);
    // Why a later start could not reach the running copy, or why no lock was made.
    const std::string& Error() const { return m_error; }

    // The socket a later start connects to (first copy only, else -1); it is
    // readable when one has asked.
    int ListenFd() const { return m_listen_fd; }
    // Takes the asks waiting on the socket without blocking the caller for
    // long; true when at least one said "activate".
    bool TakeActivations();

private:
    bool Listen(const std::string& socket_path);
    bool AskToActivate(const std::string& socket_path);

    int m_lock_fd = -1;
    int m_listen_fd = -1;
    std::string m_socket_path;
    std::string m_error;
};

}  // namespace qv::os
