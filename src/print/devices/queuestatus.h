#pragma once
#include <string>

#include "platform/os/cups_queue.h"

// A print queue's state in the words the other printers use ("paper out",
// "offline", …), and "paused" for a queue that is stopped or takes no jobs,
// which holds everything until someone starts it again. "online" when it
// would print now; "absent" / "unreachable" when it could not be asked.
std::string DescribePrintQueue(const qv::os::PrintQueueState& queue);
