#include "support/temp_base_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/params.h"
#include "platform/os/paths.h"

TempBaseDir::TempBaseDir() {
    char pattern[] = "/tmp/qv-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    qv::os::OverrideExecutableDir(m_path);
    setenv("XDG_DATA_HOME", (m_path + "/userdata").c_str(), 1);
    // Autostart entries of the program under test land here, never in the account's own.
    setenv("XDG_CONFIG_HOME", (m_path + "/config").c_str(), 1);
    // A fresh data folder is a fresh start: nothing an earlier test of the
    // process loaded or set is left in the settings store.
    ClearParams();
}

TempBaseDir::~TempBaseDir() {
    qv::os::OverrideExecutableDir("");
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
