#pragma once
#include <string>

namespace qv::os {

// The operating system as support reads it: the distribution's name, the
// kernel release and the machine, e.g. "Debian GNU/Linux 12 (bookworm),
// Linux 6.1.0-18-amd64 x86_64".
std::string SystemDescription();

// This process's id.
long ProcessId();

}  // namespace qv::os
