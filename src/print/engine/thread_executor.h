#pragma once
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "print/engine/engine_executor.h"
#include "print/engine/executor_workers.h"
#include "print/engine/printengine_ports.h"
#include "print/engine/wake_timer.h"

// The engine's I/O on threads: a few fetches at a time, one thread per
// printer (made at the printer's first op, so a slow printer holds up only
// itself), one confirmer and one timer. Each result goes back as a posted
// event. An op that a stop keeps from running posts that it did nothing:
// a print handed nothing over, a fetch, probe or confirmation failed.
class ThreadExecutor : public EngineExecutor {
public:
    explicit ThreadExecutor(std::shared_ptr<PrintPorts> ports, std::size_t fetchers = 3);
    // Stops and waits for every thread.
    ~ThreadExecutor() override;

    void Attach(PostEvent post) override;
    void Fetch(FetchOp op) override;
    void Print(PrintOp op) override;
    void Probe(ProbeOp op) override;
    void Confirm(ConfirmOp op) override;
    void WakeAt(TimePoint when) override;
    // Never waits: what is under way ends on its thread (the ports' own
    // time-outs bound it) and posts its result.
    void Stop() override;
    // After Stop: returns once every thread has ended, each op having
    // posted its result.
    void Join();

private:
    // The lane of the target, made at its first op; null once stopped.
    ExecutorWorkers* Lane(const std::string& target);

    const std::shared_ptr<PrintPorts> m_ports;
    PostEvent m_post;
    ExecutorWorkers m_fetchers;
    ExecutorWorkers m_confirmer;
    WakeTimer m_timer;
    std::mutex m_lanes_mutex;
    std::map<std::string, std::unique_ptr<ExecutorWorkers>> m_lanes;
    bool m_stopped = false;  // under m_lanes_mutex
    std::atomic<bool> m_stopping{false};
};
