/*
 * Creates a uniquely named directory, writes files into it and deletes the whole tree on
 * destruction.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace vendorsim {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vendor-sim-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, zero-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    m_path = buffer.data();
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
    const std::string file = (std::filesystem::path(m_path) / name).string();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    // Also catches a failed open or write, since the stream keeps its error state.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file);
    }
    return file;
}

}  // namespace vendorsim
