#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qv::os {

// The name under which a USB printing-support node is reported, whatever
// the printer's make; the receipt printer is chosen by it.
inline constexpr const char kUsbPrintingSupportName[] = "USB 打印支持";

// One USB device node with an interface of its own, as the device list reports it.
struct UsbDeviceNode {
    std::optional<std::string> friendly_name;  // a name given to the node, if any
    std::optional<std::string> description;    // what the node is, if known
    std::string path;                          // device path to open
};

// Lists the present USB device nodes, in a stable order (lp2 before lp10).
// On Linux every usbmisc entry: a usblp printer (lpN) is a printing-support
// node, described as kUsbPrintingSupportName with no friendly name; any other
// entry carries its interface string as friendly name and its device's
// product string as description. Paths are <device dir>/<entry name>.
// nullopt when the device list cannot be read.
std::optional<std::vector<UsbDeviceNode>> EnumerateUsbDevices();

// Points the device list at another sysfs class directory and device
// directory (test fixtures); empty texts restore the environment's
// QV_USB_SYSFS_ROOT / QV_USB_DEV_DIR, or /sys/class/usbmisc and /dev/usb.
void OverrideUsbPaths(const std::string& sysfs_root, const std::string& dev_dir);

// The receipt printer's device opened for writing, held exclusively: a device
// another process or port holds fails the open. Closed on destruction.
class UsbPrinterPort {
public:
    UsbPrinterPort() = default;
    ~UsbPrinterPort();
    UsbPrinterPort(const UsbPrinterPort&) = delete;
    UsbPrinterPort& operator=(const UsbPrinterPort&) = delete;

    // Opens `path` (closing any earlier device); false when it cannot be opened or locked.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    // The open device's descriptor (-1 when closed), for status queries.
    int NativeHandle() const { return m_fd; }
    // Writes all the bytes within `timeout`; false when they could not all be
    // written in time (also when not open). A failed write closes the device,
    // releasing it for the next opener: a printer that stopped taking data
    // must not hold it. A reader that went away fails the write instead of
    // signalling the process.
    bool Write(const char* data, std::size_t size, std::chrono::milliseconds timeout);
    // Why the last open or write failed.
    const std::string& LastError() const { return m_error; }
    void Close();

private:
    bool WriteAll(const char* data, std::size_t size, std::chrono::milliseconds timeout);

    int m_fd = -1;
    std::string m_error;
};

}  // namespace qv::os
