/*
 * Rings the bell through Qt, keeping Qt out of bell.h.
 */
#include <QApplication>

#include "platform/os/bell.h"

namespace qv::os {

void RingDisplayBell() { QApplication::beep(); }

}  // namespace qv::os
