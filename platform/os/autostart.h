#pragma once
#include <string>

namespace qv::os {

// Start with the desktop session: an XDG autostart entry in
// $XDG_CONFIG_HOME/autostart (default ~/.config/autostart).

// The entry's file for `id` (for example "quorvin-pos"); empty when the
// account has neither $XDG_CONFIG_HOME nor a home directory.
std::string AutostartEntryPath(const std::string& id);

// The Exec value that starts `executable` with no arguments, quoted and
// escaped so that spaces, quotes, '$' and backslashes survive.
std::string AutostartExecValue(const std::string& executable);

// Writes (or replaces) the entry that starts `executable` under the shown
// `name`. False with a readable reason when it cannot be written; a path
// holding a control character, a "%" or bytes that are not UTF-8 cannot be
// started from an entry and is refused.
bool WriteAutostartEntry(const std::string& id, const std::string& name, const std::string& executable,
                         std::string& error);

// Whether the entry for `id` is there as a regular file.
bool AutostartEntryExists(const std::string& id);

// Removes the entry; true when none is left.
bool RemoveAutostartEntry(const std::string& id);

// Full path of the running executable.
std::string ExecutablePath();

}  // namespace qv::os
