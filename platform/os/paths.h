#pragma once
#include <string>

namespace qv::os {

// Directory of the running executable, without a trailing slash.
std::string ExecutableDir();

// Makes ExecutableDir() answer `dir` instead (tests run against a temporary
// base directory); an empty text restores the real answer.
void OverrideExecutableDir(const std::string& dir);

// Creates `dir` if it is not a directory yet; false when it is still missing.
bool EnsureDirectory(const std::string& dir);

// The user's private data directory ($XDG_DATA_HOME or ~/.local/share) + "/quorvin-pos".
// Empty when the account has no home directory.
std::string UserDataDir();

}  // namespace qv::os
