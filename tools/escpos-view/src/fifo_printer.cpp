#include "escposview/fifo_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace qv::escposview {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

FifoPrinter::FifoPrinter(std::string path) : path_(std::move(path)) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        if (errno != ENOENT || ::mkfifo(path_.c_str(), 0600) != 0) ThrowErrno("cannot make FIFO " + path_);
        made_fifo_ = true;
    } else if (!S_ISFIFO(st.st_mode)) {
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "not a FIFO: " + path_);
    }
    // Opened without blocking so that no writer is needed yet; from here on
    // a writer's blocking open finds a reader and goes through.
    fifo_fd_ = OpenReader();
    stop_fd_ = ::eventfd(0, EFD_CLOEXEC);
    if (fifo_fd_ < 0 || stop_fd_ < 0) {
        const int error = errno;
        if (fifo_fd_ >= 0) ::close(fifo_fd_);
        if (made_fifo_) ::unlink(path_.c_str());
        errno = error;
        ThrowErrno("cannot read FIFO " + path_);
    }
    thread_ = std::thread([this] { ReadLoop(); });
}

FifoPrinter::~FifoPrinter() { Stop(); }

void FifoPrinter::Stop() {
    if (!thread_.joinable()) return;
    const uint64_t one = 1;
    while (::write(stop_fd_, &one, sizeof(one)) < 0 && errno == EINTR) {
    }
    thread_.join();
    ::close(fifo_fd_);
    ::close(stop_fd_);
    if (made_fifo_) ::unlink(path_.c_str());
}

int FifoPrinter::OpenReader() const { return ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

void FifoPrinter::ReadLoop() {
    std::string job;
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{fifo_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        for (;;) {
            const ssize_t n = ::read(fifo_fd_, buffer, sizeof(buffer));
            if (n > 0) {
                job.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) {
                // The last writer closed. A fresh reader stops reporting that
                // hang-up; it is opened before the old one closes so that a
                // writer arriving meanwhile never finds the FIFO without one,
                // and before the job is told so that the next writer's
                // hang-up is reported to it.
                const int fresh = OpenReader();
                if (fresh >= 0) {
                    ::close(fifo_fd_);
                    fifo_fd_ = fresh;
                }
                log_.Add(Job{std::move(job), JobEnd::kSenderClosed});
                job.clear();
                if (fresh < 0) return;
            }
            break;
        }
    }
}

std::vector<Job> FifoPrinter::Jobs() const { return log_.Jobs(); }

std::size_t FifoPrinter::JobCount() const { return log_.Count(); }

bool FifoPrinter::WaitForJobs(std::size_t count, std::chrono::milliseconds timeout) const {
    return log_.WaitForJobs(count, timeout);
}

}  // namespace qv::escposview
