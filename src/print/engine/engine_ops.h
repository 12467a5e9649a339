#pragma once
#include <functional>

#include "print/engine/engine_events.h"
#include "print/engine/engine_executor.h"
#include "print/engine/printengine_ports.h"

// How an executor carries an op out, on whichever thread runs it; each
// returns the event that ends the op, for the executor to post.
ev::FetchDone RunFetch(const FetchOp& op);
// Posts one ev::PrintQueued through `post` for each item a print queue
// takes; `stopping` true keeps every item not yet handed over back.
ev::PrintDone RunPrint(PrintPorts& ports, PrintOp& op, const std::function<bool()>& stopping,
                       const EngineExecutor::PostEvent& post);
ev::ProbeDone RunProbe(PrintPorts& ports, const ProbeOp& op);
ev::ConfirmDone RunConfirm(const ConfirmOp& op);
