#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "print/engine/engine_events.h"
#include "print/engine/engine_options.h"
#include "print/engine/engine_snapshot.h"


class EngineState;

// The print engine of the data folder: every job of every account, the
// journal's rows and the automatic confirmations. All input is an event;
// one thread applies them a batch at a time, writes the rows the batch
// changed in one transaction, and only then hands the I/O it decided to the
// executor and publishes a snapshot.
class PrintEngine {
public:
    explicit PrintEngine(PrintEngineOptions options);
    // Without a quit first: dropped as a crash drops it (the simulation).
    ~PrintEngine();
    PrintEngine(const PrintEngine&) = delete;
    PrintEngine& operator=(const PrintEngine&) = delete;

    // From any thread; never blocks. After a quit only the results of the
    // ops in flight are applied.
    void Post(EngineEvent event);

    // Opens the journal and rebuilds the jobs and confirmations it holds;
    // on the engine's thread, before the first batch.
    void Open();
    // One batch on the caller's thread: every event queued now, applied in
    // order, its rows written, then its ops handed over and the snapshot
    // published. False when nothing was queued.
    bool RunOnce();
    // Quit was applied and every op in flight has returned: the engine does
    // nothing more.
    bool Finished() const;

    // The engine's own thread: Open, then batches until Finished.
    void Start();
    // Waits for the thread Start made to end (after a quit).
    void Join();

    // The newest snapshot; from any thread.
    std::shared_ptr<const EngineSnapshot> Snapshot() const;

private:
    void Run();
    // Waits until an event is queued.
    void WaitForEvent();

    std::unique_ptr<EngineState> m_state;

    std::mutex m_queue_mutex;
    std::condition_variable m_queue_cv;
    std::deque<EngineEvent> m_queue;

    mutable std::mutex m_snapshot_mutex;
    std::shared_ptr<const EngineSnapshot> m_snapshot;

    std::thread m_thread;
};
