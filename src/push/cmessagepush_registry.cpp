#include "push/cmessagepush_registry.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>


namespace {

struct Registry {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::uint64_t, RunningMessagePush> running;
    // Unregistered, but their last worker has not yet let go of them.
    int leaving = 0;
    std::uint64_t next_id = 1;
};

// Never destroyed: workers may still leave while the process runs its exit.
Registry& TheRegistry() {
    static Registry* const registry = new Registry;
    return *registry;
}

}  // namespace

std::uint64_t RegisterMessagePush(RunningMessagePush push) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const std::uint64_t id = registry.next_id++;
    registry.running[id] = std::move(push);
    return id;
}

void UnregisterMessagePush(std::uint64_t id) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.running.erase(id);
    ++registry.leaving;
}

void MessagePushGone() {
    Registry& registry = TheRegistry();
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        --registry.leaving;
    }
    registry.changed.notify_all();
}

void NoteHandConfirmation(const std::string& order_id) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const auto& entry : registry.running) entry.second.note_confirmed(order_id);
}

bool StopAllMessagePush(std::chrono::milliseconds wait) {
    Registry& registry = TheRegistry();
    std::unique_lock<std::mutex> lock(registry.mutex);
    // A dispatcher cannot be freed while it is listed here, and it leaves the
    // list only under this lock, so each one listed may still be asked to stop.
    // Lock order: the registry's lock, then a dispatcher's own locks.
    for (const auto& entry : registry.running) entry.second.request_stop();
    return registry.changed.wait_for(lock, wait,
                                     [&] { return registry.running.empty() && registry.leaving == 0; });
}
