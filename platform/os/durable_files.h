#pragma once
#include <cstdint>
#include <string>

namespace qv::os {

// Makes `from` private (0600) and durable, then puts it in the place of `to`
// in one step and syncs the directory: after a power cut `to` is the old
// file or the whole new one, never a part. False, with `error`, when any step failed.
bool PublishFile(const std::string& from, const std::string& to, std::string& error);

// Renames `from` to `to` (same directory) and syncs the directory.
bool RenameDurably(const std::string& from, const std::string& to, std::string& error);

// The file's last change, ms since 1970; false when it cannot be read.
bool FileModifiedMs(const std::string& path, std::int64_t& ms);

}  // namespace qv::os
