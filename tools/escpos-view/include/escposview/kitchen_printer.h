#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "escposview/job_log.h"

namespace qv::escposview {

// What the emulated printer does with a connection.
struct Behaviour {
    enum class Mode { kNormal, kCloseAfter, kStopReadingAfter };
    Mode mode = Mode::kNormal;
    std::size_t bytes = 0;

    static Behaviour Normal() { return {}; }
    // Reads `bytes` bytes, then closes the connection: a printer switched off
    // mid-ticket. The job holds exactly the bytes read.
    static Behaviour CloseAfter(std::size_t bytes) { return {Mode::kCloseAfter, bytes}; }
    // Reads `bytes` bytes, then stops reading and keeps the connection open
    // until Stop(): a jammed printer. Such a connection makes no job.
    static Behaviour Jam(std::size_t bytes = 0) { return {Mode::kStopReadingAfter, bytes}; }
};

// What the printer answers to a real-time status request (DLE EOT 1, 2, 4).
enum class PrinterState { kOnline, kOffline, kCoverOpen, kPaperOut, kNoAnswer };

// A network kitchen printer: a TCP server where each accepted connection is
// one job, ended when the sender closes. Serves on its own thread.
class KitchenPrinter {
public:
    // Listens on `address`, which must be a loopback address (throws
    // std::invalid_argument otherwise, and std::runtime_error when it cannot
    // listen); port 0 picks a free port.
    KitchenPrinter(const std::string& address, std::uint16_t port);
    ~KitchenPrinter();
    KitchenPrinter(const KitchenPrinter&) = delete;
    KitchenPrinter& operator=(const KitchenPrinter&) = delete;

    // Closes the listener and every connection and joins the thread; jobs
    // still open are dropped. Call from the owning thread.
    void Stop();

    std::string Address() const;
    std::uint16_t Port() const;

    // Applies to connections accepted from now on.
    void SetBehaviour(Behaviour behaviour);
    // Answers status requests from now on; the requests never reach a job.
    // A connection that asked for status and sent nothing else makes no job.
    void SetState(PrinterState state);
    // Off: the listener closes, so connections are refused; on: it listens
    // again on the same address and port.
    void SetAccepting(bool accepting);

    std::vector<Job> Jobs() const;
    std::size_t JobCount() const;
    bool WaitForJobs(std::size_t count, std::chrono::milliseconds timeout) const;

    // Connections accepted so far, jammed ones included.
    std::size_t Connections() const;
    bool WaitForConnections(std::size_t count, std::chrono::milliseconds timeout) const;
    // Connections that reached their jam and stopped reading: what they read
    // has left the sender.
    std::size_t Jams() const;
    bool WaitForJams(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    class Server;
    std::unique_ptr<Server> server_;
};

}  // namespace qv::escposview
