/*
 * Reduces a queue's flags and reason keywords to one status word; the first check that matches
 * decides, so a stopped queue that is out of paper reads "paper out", not "paused".
 */
#include "print/devices/queuestatus.h"

#include <vector>

namespace {

// A reason keyword stands with a severity suffix or without one.
bool HasReason(const std::vector<std::string>& reasons, const std::string& name) {
    for (const std::string& reason : reasons) {
        if (reason.compare(0, name.size(), name) != 0) continue;
        // For "media-empty", the reason "media-empty-warning" leaves "-warning" and matches, while
        // a longer keyword with another ending does not.
        const std::string suffix = reason.substr(name.size());
        if (suffix.empty() || suffix == "-error" || suffix == "-warning" || suffix == "-report") return true;
    }
    return false;
}

}  // namespace

std::string DescribePrintQueue(const qv::os::PrintQueueState& queue) {
    if (!queue.known) return queue.missing ? "absent" : "unreachable";
    if (HasReason(queue.reasons, "media-empty") || HasReason(queue.reasons, "media-needed")) return "paper out";
    if (HasReason(queue.reasons, "cover-open") || HasReason(queue.reasons, "door-open")) return "cover open";
    if (HasReason(queue.reasons, "offline")) return "offline";
    if (queue.state == qv::os::kQueueStopped || !queue.accepting || HasReason(queue.reasons, "paused")) {
        return "paused";
    }
    return "online";
}
