#pragma once

namespace qv::os {

// What the USB printer port reports about the printer (IEEE 1284 port status).
struct UsbPortStatus {
    bool known = false;  // false: the device cannot report it
    bool paper_out = false;
    bool not_selected = false;  // offline
    bool error = false;
};

// Decodes the status byte the usblp driver hands back.
UsbPortStatus DecodeUsbPortStatus(int status_byte);
// Asks the open printer device `fd`; unknown when it is no usblp device.
UsbPortStatus ReadUsbPortStatus(int fd);

}  // namespace qv::os
