#include <QApplication>

#include "platform/os/bell_qt.h"

namespace qv::os {

void RingDisplayBell() { QApplication::beep(); }

}  // namespace qv::os
