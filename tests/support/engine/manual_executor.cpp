#include "support/engine/manual_executor.h"

#include "print/engine/engine_ops.h"

namespace fake {

bool ManualExecutor::CompleteFetch() {
    if (fetches.empty()) return false;
    FetchOp op = std::move(fetches.front());
    fetches.pop_front();
    m_post(RunFetch(op));
    return true;
}

bool ManualExecutor::CompletePrint(PrintPorts& ports) {
    if (prints.empty()) return false;
    PrintOp op = std::move(prints.front());
    prints.pop_front();
    m_post(RunPrint(ports, op, [this] { return stopped; }, m_post));
    return true;
}

bool ManualExecutor::CompleteProbe(PrintPorts& ports) {
    if (probes.empty()) return false;
    ProbeOp op = std::move(probes.front());
    probes.pop_front();
    m_post(RunProbe(ports, op));
    return true;
}

bool ManualExecutor::CompleteConfirm() {
    if (confirms.empty()) return false;
    ConfirmOp op = std::move(confirms.front());
    confirms.pop_front();
    m_post(RunConfirm(op));
    return true;
}

void ManualExecutor::FinishPrint(std::vector<PrintOutcome> outcomes) {
    const std::uint64_t op = prints.front().op;
    prints.pop_front();
    m_post(ev::PrintDone{op, std::move(outcomes)});
}

bool ManualExecutor::CompleteAll(PrintPorts& ports) {
    const std::size_t fetching = fetches.size(), printing = prints.size(), probing = probes.size(),
                      confirming = confirms.size();
    for (std::size_t i = 0; i < fetching; ++i) CompleteFetch();
    for (std::size_t i = 0; i < printing; ++i) CompletePrint(ports);
    for (std::size_t i = 0; i < probing; ++i) CompleteProbe(ports);
    for (std::size_t i = 0; i < confirming; ++i) CompleteConfirm();
    return fetching + printing + probing + confirming > 0;
}

void ManualExecutor::Lose() {
    fetches.clear();
    prints.clear();
    probes.clear();
    confirms.clear();
}

}  // namespace fake
