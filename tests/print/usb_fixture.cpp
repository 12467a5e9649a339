/*
 * Redirects USB lookups to a fixture tree and a fresh temporary directory, which the destructor
 * tries to remove again.
 */
#include "usb_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/os/usb_printer.h"
#include "support/temp_base_dir.h"

namespace fs = std::filesystem;

UsbFixture::UsbFixture(const std::string& tree, bool make_nodes) {
    // mkdtemp overwrites the X's in place, so this has to be a writable array.
    char pattern[] = "/tmp/qv-usb-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    m_dev_dir = pattern;
    const std::string sysfs = std::string(QV_TEST_DATA_DIR) + "/usb/" + tree;
    if (make_nodes && fs::is_directory(sysfs)) {
        for (const auto& entry : fs::directory_iterator(sysfs)) {
            // The temporary stream creates an empty file and closes it at once.
            std::ofstream(DevicePath(entry.path().filename().string()));
        }
    }
    qv::os::OverrideUsbPaths(sysfs, m_dev_dir);
}

UsbFixture::~UsbFixture() {
    qv::os::OverrideUsbPaths("", "");
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(m_dev_dir, ec);
}

std::string UsbFixture::DevicePath(const std::string& node) const { return m_dev_dir + "/" + node; }

std::string UsbFixture::Written(const std::string& node) const {
    return ReadFileText(DevicePath(node));
}
