/*
 * Replaces files so that they survive a power cut, and keeps a reserve of disk room in a file
 * really written with zeros. PublishFile syncs the contents and then calls RenameDurably, which
 * syncs the directory; that order keeps the new name from reaching the disk ahead of the data.
 * Failures come back as false, and the publishing functions add the failed step and errno's text.
 */
#include "platform/os/durable_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qv::os {

namespace {

// "x" gives ".", "/x" gives "/" and "a/x" gives "a".
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool Failed(const char* step, std::string& error) {
    error = std::string(step) + ": " + std::strerror(errno);
    return false;
}

bool SyncDirectory(const std::string& path, std::string& error) {
    const int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return Failed("open directory", error);
    const bool synced = ::fsync(dir) == 0;
    // Before close, which could change errno.
    if (!synced) Failed("sync directory", error);
    ::close(dir);
    return synced;
}

}  // namespace

bool PublishFile(const std::string& from, const std::string& to, std::string& error) {
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failed("open", error);
    const bool ready = ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    if (!ready) Failed("sync", error);
    ::close(fd);
    return ready && RenameDurably(from, to, error);
}

bool RenameDurably(const std::string& from, const std::string& to, std::string& error) {
    if (::rename(from.c_str(), to.c_str()) != 0) return Failed("rename", error);
    // When this fails, `to` is already the new file; only its lasting through a power cut is
    // uncertain.
    return SyncDirectory(to, error);
}

bool FileModifiedMs(const std::string& path, std::int64_t& ms) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    // 12 s and 345678901 ns give 12345.
    ms = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return true;
}

bool FileSize(const std::string& path, std::uint64_t& bytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    bytes = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool FillReserveFile(const std::string& path, std::uint64_t bytes, bool& left_partial) {
    left_partial = false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    bool kept = fd >= 0;
    const std::vector<char> zeros(64 * 1024, 0);
    // Whole blocks are written, so 100000 bytes become 131072.
    for (std::uint64_t done = 0; kept && done < bytes; done += zeros.size()) {
        kept = ::pwrite(fd, zeros.data(), zeros.size(), static_cast<off_t>(done)) ==
               static_cast<ssize_t>(zeros.size());
    }
    kept = kept && ::fsync(fd) == 0;
    // An incomplete fill, from a full disk or a failed sync, gives its room back.
    if (fd >= 0 && !kept && ::ftruncate(fd, 0) != 0) left_partial = true;
    if (fd >= 0) ::close(fd);
    return kept;
}

bool EmptyFile(const std::string& path) { return ::truncate(path.c_str(), 0) == 0; }

}  // namespace qv::os
