/*
 * Limits files to their owner: the umask covers those created later, MakePrivate those already
 * there.
 */
#include "platform/os/private_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace qv::os {

void CreateFilesPrivate() { ::umask(077); }

bool MakePrivate(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(dir, error)) return true;
    bool ok = ::chmod(dir.c_str(), 0700) == 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
        // chmod stands before "&& ok", so one failure does not keep later files from being tried.
        if (entry.is_regular_file(error)) ok = ::chmod(entry.path().c_str(), 0600) == 0 && ok;
    }
    return ok && !error;
}

}  // namespace qv::os
