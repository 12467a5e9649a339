#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "print/engine/engine_events.h"
#include "print/engine/engine_executor.h"
#include "print/engine/engine_snapshot.h"
#include "print/engine/printengine_ports.h"
#include "print/journal/printjobstore.h"

struct PrintEngineOptions {
    std::chrono::milliseconds retry_first{5000};  // first pause after a failure
    std::chrono::milliseconds retry_max{60000};   // the pause doubles up to this
    // A job not printed this long after it was journaled is given up, and a
    // confirmation not accepted this long after it was queued; a start
    // resumes only younger jobs.
    std::chrono::milliseconds give_up{30 * 60 * 1000};
    int fetchers = 3;  // detail fetches at a time
    // A fetch that has neither failed nor taken this long holds up the jobs
    // behind it on each printer, so that they keep push order.
    std::chrono::milliseconds slow_fetch{2000};
    // Finished journal entries older than this are pruned at start and daily.
    std::chrono::milliseconds keep{7LL * 24 * 3600 * 1000};
    // A printer paused after it refused the connection, did not answer or
    // said it cannot print is looked at this often, and printed to at once
    // when it is back; one that refused or did not answer, this often for
    // the first `probe_soon_for` of its fault. One that failed during the
    // job waits out its pause.
    std::chrono::milliseconds probe_every{1000};
    std::chrono::milliseconds probe_soon{250};
    std::chrono::milliseconds probe_soon_for{60000};
    // Entries the snapshot's history holds.
    std::size_t history = 200;
    // The journal was lost with a damaged database this start: what the
    // new-order list brings back may have printed before, and is printed marked.
    bool journal_lost = false;
    // The world; all must be set.
    std::shared_ptr<EngineClock> clock;
    std::shared_ptr<PrintPorts> ports;
    std::shared_ptr<PrintJobStore> store;
    std::shared_ptr<EngineExecutor> executor;
};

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
