#pragma once
#include <chrono>
#include <cstddef>
#include <memory>

#include "print/engine/engine_executor.h"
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
