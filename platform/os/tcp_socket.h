#pragma once
#include <cstddef>
#include <string>

namespace qv::os {

// Turns on TCP keep-alive probes on a connected socket: the first after
// `idle_s` seconds of silence, then every `interval_s`, and the connection
// fails after `count` unanswered probes. False when the socket refuses.
bool EnableTcpKeepAlive(int fd, int idle_s, int interval_s, int count);

// Makes the connection fail once sent data has gone unacknowledged for
// `timeout_ms`: a peer gone without a word is noticed while data waits.
// False when the socket refuses.
bool SetTcpUserTimeout(int fd, int timeout_ms);

// Asks the kernel to acknowledge what arrives next at once instead of after
// the delayed-ACK time. The kernel leaves that mode on its own: ask before
// each read that waits for a peer's byte. False when the socket refuses.
bool RequestQuickAck(int fd);

// A socket that no child process inherits; -1 with errno set on failure.
int OpenSocket(int family, int type, int protocol);
// Ends both directions of `fd`: a transfer blocked on it returns at once.
void ShutdownSocket(int fd);
// Closes `fd`; 0, or -1 with errno set.
int CloseSocket(int fd);

// Writes all bytes to a connected socket, giving up when `timeout_ms` pass
// before the last byte is handed over. Never raises SIGPIPE. False, with the
// reason in `error`, on a failure or a time-out; `written` holds what went out.
bool SendAllWithin(int fd, const char* data, std::size_t size, int timeout_ms, std::size_t& written,
                   std::string& error);

}  // namespace qv::os
