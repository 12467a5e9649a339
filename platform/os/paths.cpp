/*
 * Works out where the program and the user's data live, and creates directories. ExecutableDir
 * prefers the override, which a mutex guards, and otherwise asks the kernel for the running
 * binary. UserDataDir only builds a path, so a caller runs EnsureDirectory on it before writing
 * there.
 */
#include "platform/os/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace qv::os {
namespace {

std::mutex g_override_mutex;
std::string g_override;

bool IsDirectory(const std::string& path) {
    // stat follows symbolic links, so a link to a directory counts as one.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ExecutableDir() {
    {
        std::lock_guard<std::mutex> lock(g_override_mutex);
        if (!g_override.empty()) return g_override;
    }
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return ".";
    // readlink adds no terminating zero, so the length comes from its result.
    std::string path(buffer, static_cast<size_t>(n));
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/opt/pos/app" gives "/opt/pos", while "/app" gives "/" rather than an empty text.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

void OverrideExecutableDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_override_mutex);
    g_override = dir;
}

bool EnsureDirectory(const std::string& dir) {
    if (IsDirectory(dir)) return true;
    std::string::size_type slash = dir.rfind('/');
    // Parents come first. Their result can be ignored, because mkdir below fails when one is still
    // missing.
    if (slash != std::string::npos && slash > 0) EnsureDirectory(dir.substr(0, slash));
    // EEXIST is fine when another process made the directory after the first check.
    return ::mkdir(dir.c_str(), 0755) == 0 || (errno == EEXIST && IsDirectory(dir));
}

std::string UserDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home && *home == '/') {
            base = home;
        } else {
            // The account's own home, never a shared directory where another
            // user could have left a key first.
            struct passwd pwd {};
            struct passwd* account = nullptr;
            char buffer[4096];
            if (::getpwuid_r(::getuid(), &pwd, buffer, sizeof buffer, &account) != 0 || !account ||
                !account->pw_dir || account->pw_dir[0] != '/') {
                return std::string();
            }
            base = account->pw_dir;
        }
        base += "/.local/share";
    }
    return base + "/quorvin-pos";
}

}  // namespace qv::os
