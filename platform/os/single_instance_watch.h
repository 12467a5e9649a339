#pragma once
#include <functional>

#include "platform/os/single_instance.h"

namespace qv::os {

// Calls `activate` on the UI thread each time a later start asks this copy to
// come forward. Makes the GUI application when there is none yet; false
// without a display or without a socket to watch.
bool WatchActivations(SingleInstance& instance, std::function<void()> activate);
// Stops that watch; before the instance stops listening.
void StopWatchingActivations();

}  // namespace qv::os
