#pragma once
#include <string>

namespace qv::os {

// Per-user data protection: AES-256-GCM under a random key kept in the user's
// data directory (mode 0600). The result is binary; it starts with a marker so
// that protected data can be told apart from readable legacy values.
// Returns false when no key can be made or read.
bool ProtectData(const std::string& plain, std::string& protected_data);

enum class UnprotectResult { kOk, kNotProtected, kFailed };
// kNotProtected: the data does not carry the marker (a readable legacy value);
// kFailed: it does, but it does not decrypt (key lost or data damaged).
UnprotectResult UnprotectData(const std::string& protected_data, std::string& plain);

}  // namespace qv::os
