#pragma once
#include <string>

namespace vendorsim {

// A private directory under the system's temporary directory, removed with
// everything in it on destruction.
class TempDir {
public:
    TempDir();  // throws std::runtime_error
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // Writes the file (replacing it) and returns its path.
    std::string Write(const std::string& name, const std::string& content) const;

private:
    std::string m_path;
};

}  // namespace vendorsim
