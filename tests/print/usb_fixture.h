#pragma once
#include <string>

// Points the USB device list at a fixture tree under tests/data/usb and a
// temporary device directory for the duration of a test.
class UsbFixture {
public:
    // Device nodes for the tree's entries are made as regular files, which
    // record what is written to them, unless `make_nodes` is false.
    explicit UsbFixture(const std::string& tree, bool make_nodes = true);
    ~UsbFixture();
    UsbFixture(const UsbFixture&) = delete;
    UsbFixture& operator=(const UsbFixture&) = delete;

    // Path of a device node, e.g. DevicePath("lp0").
    std::string DevicePath(const std::string& node) const;
    // The bytes written to a device node so far.
    std::string Written(const std::string& node) const;

private:
    std::string m_dev_dir;
};
