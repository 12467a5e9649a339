#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/cwaimaiorder.h"
#include "print/engine/engine_events.h"
#include "print/engine/printengine_ports.h"

// The order's details, asked for as the account.
struct FetchOp {
    std::uint64_t op = 0;
    std::string account;
    NamedOrder order;
    std::shared_ptr<OrderFetcher> fetcher;
};
// One copy on the op's printer: the order's (headed "补打" when `reprint`)
// or its cancellation ticket. `job` is the journal id it prints for.
struct PrintItem {
    std::int64_t job = 0;
    CWaimaiOrder order;
    bool reprint = false;
    bool cancellation = false;
    // The kitchen target whose tickets these are when they were moved to
    // the op's printer (PrintPorts::PrintMoved); empty: the printer's own.
    std::string moved_from;
};
// Items for one target, handed over in order (PrintPorts::PrintRun when
// more than one): one "print queued" event per item a print queue takes,
// then one "print done".
struct PrintOp {
    std::uint64_t op = 0;
    std::string target;
    std::vector<PrintItem> items;
};
// Whether the target's printer would take a job now (PrintPorts::Ready).
struct ProbeOp {
    std::uint64_t op = 0;
    std::string target;
};
struct ConfirmOp {
    std::uint64_t op = 0;
    std::string account;
    NamedOrder order;
    std::shared_ptr<ConfirmationSender> sender;
};

// Where the engine's I/O runs. Each call only hands the op over and
// returns; its result comes back as an event posted through Attach's
// function, never on the caller's stack. The engine keeps at most its
// `fetchers` fetches, one print or probe per target and one confirmation
// in flight.
class EngineExecutor {
public:
    using TimePoint = EngineClock::TimePoint;
    using PostEvent = std::function<void(EngineEvent)>;

    virtual ~EngineExecutor() = default;
    // Before any op.
    virtual void Attach(PostEvent post) = 0;
    virtual void Fetch(FetchOp op) = 0;
    virtual void Print(PrintOp op) = 0;
    virtual void Probe(ProbeOp op) = 0;
    virtual void Confirm(ConfirmOp op) = 0;
    // One ev::Tick at `when`, replacing the one asked for before;
    // TimePoint::max(): none.
    virtual void WakeAt(TimePoint when) = 0;
    // No op comes after it; what is in flight still posts its result, and a
    // print hands no further item over.
    virtual void Stop() = 0;
};
