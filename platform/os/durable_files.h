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

// The file's size in bytes; false when there is no file to read it from.
bool FileSize(const std::string& path, std::uint64_t& bytes);

// Makes the private file at `path` hold `bytes` written bytes (not merely
// sized: a sparse file would hold no room at all), synced; true when it does.
// A file that could not be filled is emptied again, so that what part of it
// was written is handed back; `left_partial` when even that failed.
bool FillReserveFile(const std::string& path, std::uint64_t bytes, bool& left_partial);
// Cuts the file at `path` to nothing; false when there is none or it refuses.
bool EmptyFile(const std::string& path);

}  // namespace qv::os
