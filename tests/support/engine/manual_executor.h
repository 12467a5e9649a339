#pragma once
#include <deque>
#include <vector>

#include "print/engine/engine_executor.h"

namespace fake {

// Keeps every op the engine hands over until the test completes it; the
// results are posted as production's executor posts them.
class ManualExecutor : public EngineExecutor {
public:
    void Attach(PostEvent post) override { m_post = std::move(post); }
    void Fetch(FetchOp op) override { fetches.push_back(std::move(op)); }
    void Print(PrintOp op) override { prints.push_back(std::move(op)); }
    void Probe(ProbeOp op) override { probes.push_back(std::move(op)); }
    void Confirm(ConfirmOp op) override { confirms.push_back(std::move(op)); }
    void WakeAt(TimePoint when) override { wake = when; }
    void Stop() override { stopped = true; }

    // The oldest op of its kind carried out as production would (its
    // fetcher, `ports`, its sender); false when none is in flight.
    bool CompleteFetch();
    bool CompletePrint(PrintPorts& ports);
    bool CompleteProbe(PrintPorts& ports);
    bool CompleteConfirm();
    // The oldest print ended with these outcomes, one per item handed over.
    void FinishPrint(std::vector<PrintOutcome> outcomes);
    // Every op in flight now, carried out once; false when there was none.
    bool CompleteAll(PrintPorts& ports);
    // Forgets the ops in flight, as a crash does.
    void Lose();
    std::size_t InFlight() const { return fetches.size() + prints.size() + probes.size() + confirms.size(); }

    std::deque<FetchOp> fetches;
    std::deque<PrintOp> prints;
    std::deque<ProbeOp> probes;
    std::deque<ConfirmOp> confirms;
    TimePoint wake = TimePoint::max();
    bool stopped = false;

private:
    PostEvent m_post;
};

}  // namespace fake
