/*
 * Chooses the resource and data folders from the executable's place on disk. CurrentAppDirs
 * gathers the facts of the running process, and ResolveAppDirs turns them into the answer, looking
 * at the disk only for the two skin folders.
 */
#include "platform/os/app_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/paths.h"

namespace qv::os {
namespace {

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The comparison covers everything from the last slash on, so "/usr/bin" gives
// "/usr/share/quorvin-pos", while "/usr/sbin" or "/usr/bin/" gives an empty string, which rules
// out an installed layout.
std::string InstalledShareDir(const std::string& executable_dir) {
    const std::string::size_type slash = executable_dir.rfind('/');
    if (slash == std::string::npos || executable_dir.compare(slash, std::string::npos, "/bin") != 0) {
        return std::string();
    }
    return executable_dir.substr(0, slash) + "/share/quorvin-pos";
}

}  // namespace

AppDirs ResolveAppDirs(const std::string& executable_dir, bool executable_dir_writable,
                       const std::string& user_data_dir) {
    const std::string share = InstalledShareDir(executable_dir);
    // Root may write to /usr/bin: being installed, not the folder's mode, keeps data out of it.
    const bool installed = !IsDirectory(executable_dir + "/skin") && !share.empty() && IsDirectory(share + "/skin");
    AppDirs dirs;
    dirs.installed = installed;
    dirs.resources = installed ? share : executable_dir;
    const bool beside = !installed && executable_dir_writable;
    // The || binds before the ?, so even a folder that cannot be written becomes the data folder
    // when no user folder is given.
    dirs.data = beside || user_data_dir.empty() ? executable_dir : user_data_dir;
    return dirs;
}

AppDirs CurrentAppDirs() {
    const std::string executable_dir = ExecutableDir();
    return ResolveAppDirs(executable_dir, ::access(executable_dir.c_str(), W_OK) == 0, UserDataDir());
}

}  // namespace qv::os
