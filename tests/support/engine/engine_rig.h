#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "print/engine/printengine.h"
#include "support/engine/engine_fakes.h"
#include "support/engine/manual_executor.h"
#include "support/engine/memory_job_store.h"

namespace fake {

// A print engine over the fakes, driven on the test's thread: batches run
// and ops complete only when the test says, time moves only when told.
struct EngineRig {
    EngineRig();

    // A new engine on the store (a start of the process); the old one is
    // dropped without a quit and its ops in flight are lost, as in a crash.
    void Start();
    // Signs the account in with the rig's fetcher, sender and a listener of its own.
    std::shared_ptr<Listener> SignIn(const std::string& account = "shop01");
    void Post(EngineEvent event);
    // Runs batches and completes every op in flight until nothing is left
    // to do at this time.
    void Settle();
    // Moves time on to `by` later, ticking at each time the engine asked to be woken.
    void Advance(std::chrono::milliseconds by);
    std::shared_ptr<const EngineSnapshot> Snapshot() const { return engine->Snapshot(); }
    // The order's newest row on the target as the engine shows it, its
    // cancellation ticket aside (id 0: none).
    JournalEntry Row(const std::string& order_id, const std::string& target = kShouyinTarget) const;

    std::shared_ptr<Clock> clock = std::make_shared<Clock>();
    std::shared_ptr<Ports> ports = std::make_shared<Ports>();
    std::shared_ptr<Fetcher> fetcher = std::make_shared<Fetcher>();
    std::shared_ptr<Sender> sender = std::make_shared<Sender>();
    std::shared_ptr<MemoryJobStore> store = std::make_shared<MemoryJobStore>();
    std::shared_ptr<ManualExecutor> executor;
    PrintEngineOptions options;
    std::unique_ptr<PrintEngine> engine;
};

}  // namespace fake
