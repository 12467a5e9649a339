#include "platform/os/usb_printer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <tuple>

namespace qv::os {
namespace {

namespace fs = std::filesystem;

std::mutex g_paths_mutex;
std::string g_sysfs_root;
std::string g_dev_dir;

std::string Setting(const std::string& override_value, const char* env, const char* fallback) {
    if (!override_value.empty()) return override_value;
    const char* value = std::getenv(env);
    return value && *value ? value : fallback;
}

// The first line of a sysfs attribute file, or nullopt when it is missing or empty.
std::optional<std::string> ReadAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line) || line.empty()) return std::nullopt;
    return line;
}

// "lp10" -> ("lp", 10): entries sort by prefix, then by number.
std::tuple<std::string, long, std::string> SortKey(const std::string& name) {
    std::size_t digits = name.find_last_not_of("0123456789") + 1;
    if (digits == name.size() || name.size() - digits > 9) return {name, -1, name};
    return {name.substr(0, digits), std::stol(name.substr(digits)), name};
}

bool IsUsblpEntry(const std::string& name) {
    return name.size() > 2 && name.compare(0, 2, "lp") == 0 &&
           name.find_first_not_of("0123456789", 2) == std::string::npos;
}

UsbDeviceNode DescribeEntry(const fs::path& entry, const std::string& dev_dir) {
    UsbDeviceNode node;
    const std::string name = entry.filename().string();
    node.path = dev_dir + "/" + name;
    if (IsUsblpEntry(name)) {
        node.description = kUsbPrintingSupportName;
        return node;
    }
    // The entry's "device" is its USB interface; the product string belongs
    // to the USB device above that interface.
    std::error_code ec;
    const fs::path interface = fs::canonical(entry / "device", ec);
    if (ec) return node;
    node.friendly_name = ReadAttribute(interface / "interface");
    node.description = ReadAttribute(interface.parent_path() / "product");
    return node;
}

}  // namespace

std::optional<std::vector<UsbDeviceNode>> EnumerateUsbDevices() {
    std::string sysfs_root;
    std::string dev_dir;
    {
        std::lock_guard<std::mutex> lock(g_paths_mutex);
        sysfs_root = Setting(g_sysfs_root, "QV_USB_SYSFS_ROOT", "/sys/class/usbmisc");
        dev_dir = Setting(g_dev_dir, "QV_USB_DEV_DIR", "/dev/usb");
    }
    std::error_code ec;
    fs::directory_iterator it(sysfs_root, ec);
    if (ec) return std::nullopt;
    std::vector<fs::path> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
        return SortKey(a.filename().string()) < SortKey(b.filename().string());
    });
    std::vector<UsbDeviceNode> nodes;
    for (const fs::path& entry : entries) nodes.push_back(DescribeEntry(entry, dev_dir));
    return nodes;
}

void OverrideUsbPaths(const std::string& sysfs_root, const std::string& dev_dir) {
    std::lock_guard<std::mutex> lock(g_paths_mutex);
    g_sysfs_root = sysfs_root;
    g_dev_dir = dev_dir;
}

UsbPrinterPort::~UsbPrinterPort() { Close(); }

bool UsbPrinterPort::Open(const std::string& path) {
    Close();
    // Non-blocking throughout: a device nobody reads (a FIFO without its
    // reader) fails the open at once, and every write waits at most its deadline.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = "held by another port";
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_error.clear();
    return true;
}

bool UsbPrinterPort::Write(const char* data, std::size_t size, std::chrono::milliseconds timeout) {
    if (m_fd < 0) {
        if (m_error.empty()) m_error = "not open";
        return false;
    }
    // A reader that went away raises SIGPIPE, which would end the whole
    // program: hold it back on this thread and swallow the one it raised.
    sigset_t pipe_set;
    sigset_t old_set;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);

    const bool written = WriteAll(data, size, timeout);
    const int write_errno = errno;

    if (!written && write_errno == EPIPE && !already_pending) {
        const timespec no_wait{0, 0};
        while (sigtimedwait(&pipe_set, nullptr, &no_wait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
    if (!written) Close();
    return written;
}

bool UsbPrinterPort::WriteAll(const char* data, std::size_t size, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            m_error = std::strerror(errno);
            return false;
        }
        // The device takes no more for now: wait until it does or the deadline passes.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            m_error = "write timed out after " + std::to_string(timeout.count()) + " ms, " +
                      std::to_string(size) + " bytes not taken";
            errno = ETIMEDOUT;
            return false;
        }
        pollfd ready{m_fd, POLLOUT, 0};
        // Rounded up: a poll that returns just early would spin until the deadline.
        const int rc = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count() + 1, 60000)));
        if (rc < 0 && errno != EINTR) {
            m_error = std::strerror(errno);
            return false;
        }
    }
    return true;
}

void UsbPrinterPort::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);  // also releases the lock
        m_fd = -1;
    }
}

}  // namespace qv::os
