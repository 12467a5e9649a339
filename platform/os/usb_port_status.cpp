/*
 * Queries a USB printer's status byte and decodes its bits into flags.
 */
#include "platform/os/usb_port_status.h"

#include <linux/lp.h>
#include <sys/ioctl.h>

namespace qv::os {

UsbPortStatus DecodeUsbPortStatus(int status_byte) {
    UsbPortStatus status;
    status.known = true;
    // For example, 0x18 has the selected and error lines high and paper-out low, so all three
    // flags stay false.
    status.paper_out = (status_byte & LP_POUTPA) != 0;
    status.not_selected = (status_byte & LP_PSELECD) == 0;
    // The error line is active low.
    status.error = (status_byte & LP_PERRORP) == 0;
    return status;
}

UsbPortStatus ReadUsbPortStatus(int fd) {
    int status_byte = 0;
    if (fd < 0 || ::ioctl(fd, LPGETSTATUS, &status_byte) != 0) return UsbPortStatus{};
    return DecodeUsbPortStatus(status_byte);
}

}  // namespace qv::os
