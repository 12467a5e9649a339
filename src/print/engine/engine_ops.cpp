/*
 * Runs one op through its port, fetcher or sender and packs the result into an event carrying the
 * op's id, so that the engine state can match the answer to what it started.
 */
#include "print/engine/engine_ops.h"

ev::FetchDone RunFetch(const FetchOp& op) {
    ev::FetchDone done;
    done.op = op.op;
    done.ok = op.fetcher->FetchDetails(op.order.order_id, op.order.order_no, op.account, done.order, done.refused);
    return done;
}

ev::PrintDone RunPrint(PrintPorts& ports, PrintOp& op, const std::function<bool()>& stopping,
                       const EngineExecutor::PostEvent& post) {
    ev::PrintDone done;
    done.op = op.op;
    // The item number is the position in op.items, which DecideLane fills in the same order as the
    // run's job ids; On(ev::PrintQueued) finds the job by it.
    const auto queued = [&post, &op](std::size_t item, int job, const std::string& name) {
        post(ev::PrintQueued{op.op, item, job, name});
    };
    if (op.items.size() == 1) {
        PrintItem& item = op.items.front();
        done.outcomes.push_back(
            item.cancellation && !item.moved_from.empty()
                ? ports.PrintMovedCancellation(op.target, item.moved_from, item.order, item.reprint)
            : item.cancellation     ? ports.PrintCancellation(op.target, item.order, item.reprint)
            : !item.moved_from.empty() ? ports.PrintMoved(op.target, item.moved_from, item.order, item.reprint)
                                       : ports.PrintNoting(op.target, item.order, item.reprint,
                                                           [&queued](int job, const std::string& name) {
                                                               queued(0, job, name);
                                                           }));
        return done;
    }
    // Only the order and the reprint mark go along: DecideLane puts no cancellation or moved
    // ticket into a run of several. The pointers reach into op.items, which must stay unchanged at
    // least until PrintRun returns.
    std::vector<PrintPorts::RunItem> items;
    for (PrintItem& item : op.items) items.push_back({&item.order, item.reprint});
    done.outcomes = ports.PrintRun(op.target, items, [&stopping](std::size_t) { return !stopping(); }, queued);
    return done;
}

ev::ProbeDone RunProbe(PrintPorts& ports, const ProbeOp& op) { return ev::ProbeDone{op.op, ports.Ready(op.target)}; }

ev::ConfirmDone RunConfirm(const ConfirmOp& op) {
    return ev::ConfirmDone{op.op, op.sender->Confirm(op.order.order_id, op.order.order_no)};
}
