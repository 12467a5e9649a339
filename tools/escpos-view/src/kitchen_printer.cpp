/*
 * Runs a TCP server on a loopback address that records what each connection sends as a job, and
 * can be told to refuse, cut off or jam connections and to answer status requests. The public
 * class only forwards to Server, whose single I/O thread does the socket work once the constructor
 * has started it. Accept gives each connection a Session, which loops between Read and Take until
 * the sender ends, the connection fails or a byte limit is reached, and then puts its job in the
 * log. Other threads reach in through values guarded by mutex_ or through a handler posted to the
 * I/O thread.
 */
#include "escposview/kitchen_printer.h"

#include <algorithm>
#include <array>
#include <boost/asio.hpp>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qv::escposview {

namespace asio = boost::asio;
using asio::ip::tcp;

// Two kinds of state live here: the settings and counters under mutex_, which any thread may use,
// and the acceptor and jammed_, which belong to the I/O thread while it runs.
class KitchenPrinter::Server {
public:
    // The first accept is queued before the thread starts, so run() finds work at once and nothing
    // here needs a lock. A failure throws before there is a thread to join.
    Server(const std::string& address, std::uint16_t port) : acceptor_(io_) {
        boost::system::error_code ec;
        const asio::ip::address ip = asio::ip::make_address(address, ec);
        if (ec) throw std::invalid_argument("not an IP address: " + address);
        if (!ip.is_loopback()) throw std::invalid_argument("not a loopback address: " + address);
        Listen(tcp::endpoint(ip, port));
        // Asked back from the socket because port 0 is replaced by a real one on binding.
        // Listening again later uses this endpoint and so gets the same port.
        endpoint_ = acceptor_.local_endpoint();
        Accept();
        thread_ = std::thread([this] { io_.run(); });
    }

    void SetState(PrinterState state) {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = state;
    }

    PrinterState State() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return state_;
    }

    // Done on the I/O thread because the acceptor is not guarded by a lock. The caller waits for
    // the handler, which keeps the captured references valid and means the change has taken effect
    // on return. The I/O thread must be running, or the wait has no end. Asking for the state it
    // is already in changes nothing.
    void SetAccepting(bool accepting) {
        std::promise<void> done;
        asio::post(io_, [&] {
            boost::system::error_code ignored;
            if (!accepting) {
                acceptor_.close(ignored);
            } else if (!acceptor_.is_open()) {
                Listen(endpoint_);
                Accept();
            }
            done.set_value();
        });
        done.get_future().wait();
    }

    ~Server() { Stop(); }

    // A second call finds the thread already joined and returns, so the destructor may follow an
    // explicit Stop. The log is kept, and ended jobs can still be read afterwards.
    void Stop() {
        if (!thread_.joinable()) return;
        io_.stop();
        thread_.join();
        // The I/O thread is gone: what it owned can be released here.
        jammed_.clear();
        boost::system::error_code ignored;
        acceptor_.close(ignored);
    }

    // Read without a lock: it is written only in the constructor, before the I/O thread exists.
    const tcp::endpoint& Endpoint() const { return endpoint_; }

    // Calls the overloads without an error code, so a failing step throws. The address reuse
    // option has to be set before bind; it lets the same port be bound again while old connections
    // on it are still winding down.
    void Listen(const tcp::endpoint& endpoint) {
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen();
    }

    void SetBehaviour(Behaviour behaviour) {
        std::lock_guard<std::mutex> lock(mutex_);
        behaviour_ = behaviour;
    }

    std::size_t Connections() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return connections_;
    }

    bool WaitForConnections(std::size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock<std::mutex> lock(mutex_);
        return accepted_.wait_for(lock, timeout, [&] { return connections_ >= count; });
    }

    const JobLog& Log() const { return log_; }

    std::size_t Jams() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return jams_;
    }

    bool WaitForJams(std::size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock<std::mutex> lock(mutex_);
        return accepted_.wait_for(lock, timeout, [&] { return jams_ >= count; });
    }

    void Jammed() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++jams_;
        }
        accepted_.notify_all();
    }

private:
    // Owned by its own pending handlers: each holds a shared pointer, and when none is left the
    // session goes and its socket closes. A jammed session is held by the server instead.
    class Session : public std::enable_shared_from_this<Session> {
    public:
        Session(Server& server, tcp::socket socket, Behaviour behaviour)
            : server_(server), socket_(std::move(socket)), behaviour_(behaviour) {}

        void Read() {
            std::size_t want = buffer_.size();
            if (behaviour_.mode != Behaviour::Mode::kNormal) {
                // The min keeps the unsigned subtraction from wrapping. With a limit of 5000 and
                // plain data, the first read asks for 4096 bytes and, if they all come, the next
                // for 904. A limit of 0 is reached before anything is read.
                const std::size_t left = behaviour_.bytes - std::min(behaviour_.bytes, bytes_.size());
                if (left == 0) {
                    LimitReached();
                    return;
                }
                want = std::min(want, left);
            }
            socket_.async_read_some(asio::buffer(buffer_.data(), want),
                                    [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                                        self->Take(n);
                                        if (ec == asio::error::eof) {
                                            self->Finish(JobEnd::kSenderClosed);
                                        } else if (ec) {
                                            self->Finish(JobEnd::kBroken);
                                        } else {
                                            self->Read();
                                        }
                                    });
        }

    private:
        // Appends what was read to the job, answering and dropping status
        // requests (DLE EOT n), which are no print data.
        void Take(std::size_t n) {
            pending_.append(buffer_.data(), n);
            std::size_t i = 0;
            while (i < pending_.size()) {
                if (pending_[i] != '\x10') {
                    bytes_ += pending_[i++];
                    continue;
                }
                if (pending_.size() - i < 3) break;  // the rest comes with the next read
                if (pending_[i + 1] != '\x04') {
                    // Moves on by one byte, so the byte after it is looked at afresh: in 0x10 0x10
                    // 0x04 0x01 the first 0x10 is print data and the other three are a request.
                    bytes_ += pending_[i++];
                    continue;
                }
                Answer(static_cast<unsigned char>(pending_[i + 2]));
                asked_status_ = true;
                i += 3;
            }
            pending_.erase(0, i);
        }

        void Answer(unsigned char request) {
            // Asked for at each request, so SetState also affects connections already open, unlike
            // the behaviour, which is copied on accepting.
            const PrinterState state = server_.State();
            if (state == PrinterState::kNoAnswer) return;
            const bool cover = state == PrinterState::kCoverOpen;
            const bool paper = state == PrinterState::kPaperOut;
            // The bits are added to 0x12: with the paper out, request 2 gets 0x32 and request 4
            // gets 0x72, while request 1 gets 0x1A in any state but online. Other requests get
            // plain 0x12.
            unsigned char answer = 0x12;
            if (request == 1 && state != PrinterState::kOnline) answer |= 0x08;
            if (request == 2 && cover) answer |= 0x04;
            if (request == 2 && paper) answer |= 0x20;
            if (request == 4 && paper) answer |= 0x60;
            // The byte must outlive this call, as the write finishes later; the handler's copy of
            // the pointer keeps it.
            auto bytes = std::make_shared<std::string>(1, static_cast<char>(answer));
            asio::async_write(socket_, asio::buffer(*bytes),
                              [self = shared_from_this(), bytes](const boost::system::error_code&, std::size_t) {});
        }

        void LimitReached() {
            if (behaviour_.mode == Behaviour::Mode::kStopReadingAfter) {
                // No read is pending any more, so without this reference the session would end and
                // close the socket. It is stored before Jammed() wakes the waiters.
                server_.jammed_.push_back(shared_from_this());
                server_.Jammed();
                return;
            }
            boost::system::error_code ignored;
            socket_.close(ignored);
            Finish(JobEnd::kPrinterClosed);
        }

        void Finish(JobEnd end) {
            // Up to two bytes may be left that began like a request and were never completed; they
            // count as print data.
            bytes_ += pending_;
            // Asked how the printer is, then went away without printing.
            if (asked_status_ && bytes_.empty()) return;
            server_.log_.Add(Job{std::move(bytes_), end});
        }

        Server& server_;
        tcp::socket socket_;
        Behaviour behaviour_;
        std::string bytes_;
        std::string pending_;
        bool asked_status_ = false;
        std::array<char, 4096> buffer_{};
    };

    // Keeps one accept pending by calling itself again after each result, errors included. Closing
    // the listener aborts the pending accept and ends the chain, which is why SetAccepting starts
    // a new one.
    void Accept() {
        acceptor_.async_accept([this](const boost::system::error_code& ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted) return;
            if (!ec) {
                Behaviour behaviour;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // Copied under the lock together with the count, so a later SetBehaviour
                    // leaves this connection as it is.
                    behaviour = behaviour_;
                    ++connections_;
                }
                accepted_.notify_all();
                std::make_shared<Session>(*this, std::move(socket), behaviour)->Read();
            }
            Accept();
        });
    }

    // Destroyed last: sessions kept alive by pending handlers die with it.
    asio::io_context io_;
    // Keeps the thread running while the listener is closed and nobody is connected.
    asio::executor_work_guard<asio::io_context::executor_type> work_{io_.get_executor()};
    tcp::acceptor acceptor_;
    tcp::endpoint endpoint_;
    std::thread thread_;
    JobLog log_;
    mutable std::mutex mutex_;
    // Shared by the waits for connections and for jams; each checks its own counter, so being
    // woken for the other does no harm.
    mutable std::condition_variable accepted_;
    Behaviour behaviour_;
    PrinterState state_ = PrinterState::kOnline;
    std::size_t connections_ = 0;
    std::size_t jams_ = 0;
    // Jammed connections, held open by nobody's handler; I/O thread only.
    std::vector<std::shared_ptr<Session>> jammed_;
};

KitchenPrinter::KitchenPrinter(const std::string& address, std::uint16_t port)
    : server_(std::make_unique<Server>(address, port)) {}

KitchenPrinter::~KitchenPrinter() = default;

void KitchenPrinter::Stop() { server_->Stop(); }

std::string KitchenPrinter::Address() const { return server_->Endpoint().address().to_string(); }

std::uint16_t KitchenPrinter::Port() const { return server_->Endpoint().port(); }

void KitchenPrinter::SetBehaviour(Behaviour behaviour) { server_->SetBehaviour(behaviour); }

void KitchenPrinter::SetState(PrinterState state) { server_->SetState(state); }

void KitchenPrinter::SetAccepting(bool accepting) { server_->SetAccepting(accepting); }

std::vector<Job> KitchenPrinter::Jobs() const { return server_->Log().Jobs(); }

std::size_t KitchenPrinter::JobCount() const { return server_->Log().Count(); }

bool KitchenPrinter::WaitForJobs(std::size_t count, std::chrono::milliseconds timeout) const {
    return server_->Log().WaitForJobs(count, timeout);
}

std::size_t KitchenPrinter::Connections() const { return server_->Connections(); }

bool KitchenPrinter::WaitForConnections(std::size_t count, std::chrono::milliseconds timeout) const {
    return server_->WaitForConnections(count, timeout);
}

std::size_t KitchenPrinter::Jams() const { return server_->Jams(); }

bool KitchenPrinter::WaitForJams(std::size_t count, std::chrono::milliseconds timeout) const {
    return server_->WaitForJams(count, timeout);
}

}  // namespace qv::escposview
