// What a print queue's attributes say to the cashier and to the retry rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/devices/queuestatus.h"

namespace {

// Builds the state of a queue the print service answered for. The two cases without such an
// answer, a missing queue and a service that is down, are built by hand in the test.
qv::os::PrintQueueState Queue(int state, bool accepting, std::vector<std::string> reasons) {
    qv::os::PrintQueueState queue;
    // A default-constructed state is read as unreachable, so this flag must be set for the other
    // values to count.
    queue.known = true;
    queue.state = state;
    queue.accepting = accepting;
    queue.reasons = std::move(reasons);
    return queue;
}

// Reasons may carry a severity ending: media-empty-error still means paper out, while offlinefoo
// must not pass for offline. A reason that names a cause goes before the plain stop, so state 5
// with media-empty-error and paused reads as paper out. An idle queue that rejects jobs counts as
// paused.
TEST(DescribePrintQueue, ReadsStateAndReasonsInThePrintersWords) {
    qv::os::PrintQueueState missing;
    missing.missing = true;
    const struct {
        const char* name;
        qv::os::PrintQueueState queue;
        const char* status;
    } cases[] = {
        {"idle", Queue(3, true, {}), "online"},
        {"printing another job", Queue(4, true, {"cups-waiting-for-job-completed"}), "online"},
        {"a warning that stops nothing", Queue(3, true, {"media-low-report", "connecting-to-device"}), "online"},
        {"paper out, as the backend reports it", Queue(4, true, {"media-empty-error"}), "paper out"},
        {"paper needed", Queue(3, true, {"media-needed"}), "paper out"},
        {"cover open", Queue(4, true, {"cover-open-error"}), "cover open"},
        {"offline", Queue(3, true, {"offline-report"}), "offline"},
        // The reason of the state it is in wins over the stop it caused.
        {"stopped for paper", Queue(5, true, {"media-empty-error", "paused"}), "paper out"},
        {"disabled", Queue(5, true, {"paused"}), "paused"},
        {"stopped, no reason given", Queue(5, true, {}), "paused"},
        {"rejecting jobs", Queue(3, false, {}), "paused"},
        {"not a prefix of another word", Queue(3, true, {"offlinefoo"}), "online"},
        {"no such queue", missing, "absent"},
        {"print service down", qv::os::PrintQueueState(), "unreachable"},
    };
    for (const auto& c : cases) {
        // Names the table row in a failure, since the rows share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescribePrintQueue(c.queue), c.status);
    }
}

}  // namespace
