/*
 * Builds the system's one-line description from /etc/os-release and uname, and gives the process
 * id.
 */
#include "platform/os/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

namespace qv::os {

std::string SystemDescription() {
    // Stays when the file is missing or has no PRETTY_NAME line.
    std::string name = "Linux";
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // The key and its "=" take 12 characters; the next step strips a surrounding pair of
        // double quotes.
        name = line.substr(12);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        break;
    }
    utsname uts{};
    if (uname(&uts) != 0) return name;
    return name + ", " + uts.sysname + " " + uts.release + " " + uts.machine;
}

long ProcessId() { return static_cast<long>(::getpid()); }

}  // namespace qv::os
