/*
 * Picks the USB printer to print on: devices are matched by name against the system's USB printing
 * name, their paths are collected in enumeration order, and the last one collected is opened as
 * the port.
 */
#include <cstdio>

#include "base/loginit.h"
#include "platform/os/usb_printer.h"
#include "print/layout/cposprinter.h"

namespace {
constexpr std::size_t kMaxUsbPaths = 16;
}

// Appends without clearing, so the returned total includes paths the caller passed in; a failed
// enumeration returns 0.
int CPosPrinter::FindUsbPrinters(std::vector<std::string>& paths) {
    auto nodes = qv::os::EnumerateUsbDevices();
    if (!nodes) {
        std::printf("failed \r\n");
        return 0;
    }
    for (const qv::os::UsbDeviceNode& node : *nodes) {
        const std::string name = node.friendly_name ? *node.friendly_name
                                 : node.description ? *node.description
                                                    : "Unknown";
        std::printf("buf = %s \r\n", name.c_str());
        if (name != qv::os::kUsbPrintingSupportName) continue;
        std::printf("OK\r\n");
        // Matches past the sixteenth are dropped, so with 17 printers the sixteenth is the one
        // InitShouyin opens.
        if (paths.size() < kMaxUsbPaths) {
            paths.push_back(node.path);
            std::printf("Cnt = %d,pDetail->DevicePath =%s\r\n", static_cast<int>(paths.size()),
                        node.path.c_str());
        }
    }
    return static_cast<int>(paths.size());
}

bool CPosPrinter::InitShouyin() {
    std::vector<std::string> paths;
    FindUsbPrinters(paths);
    for (const std::string& path : paths) LOG_INFO("device.Port = " << path);
    // The last printer found is the one that prints.
    if (paths.empty()) {
        m_port.Close();
        return false;
    }
    return m_port.Open(paths.back());
}
