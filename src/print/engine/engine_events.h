#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "api/cwaimaiorder.h"
#include "print/engine/printengine_ports.h"
#include "print/journal/printjobstore.h"
#include "print/layout/printoutcome.h"

class EngineListener;

// Everything that reaches the print engine, from any thread, as posted
// events. An op id names the executor's op the result belongs to.
namespace ev {

// The account's jobs are fetched, printed and confirmed through these from
// now on; its parked jobs resume.
struct SignedIn {
    std::string account;
    std::shared_ptr<OrderFetcher> fetcher;
    std::shared_ptr<ConfirmationSender> sender;
    std::shared_ptr<EngineListener> listener;
};
// The account's jobs park; an attempt under way ends on its lane. With a
// listener, only the sign-in that gave it: a later sign-in of the same
// account is left signed in.
struct SignedOut {
    std::string account;
    std::shared_ptr<EngineListener> listener;
};
// An order the push (kPush) or a recovery (kRecovered) names.
struct TakenIn {
    std::string account;
    NamedOrder order;
    JournalSource source = JournalSource::kPush;
    bool ring = false;
    bool autoconfirm = false;
};
// The new-order list's orders, oldest first: the unknown ones are taken in
// as recovered, and the list counts as read once.
struct Listed {
    std::string account;
    std::vector<NamedOrder> orders;
    bool ring = false;
    bool autoconfirm = false;
};
// The cashier's print of an order by its id: fetched, on every route, as a reprint.
struct PrintedByHand {
    std::string account;
    NamedOrder order;
};
// The cashier's print of an order already filled, on the targets named.
struct PrintedFilled {
    std::string account;
    CWaimaiOrder order;
    std::vector<std::string> targets;
};
// The vendor cancelled the order: its waiting jobs end, and with `tickets`
// each kitchen with its ticket on paper gets one cancellation ticket.
struct Cancelled {
    std::string account;
    NamedOrder order;
    bool tickets = false;
};
// The cashier asked for the order's confirmation to be sent.
struct ConfirmQueued {
    std::string account;
    NamedOrder order;
};
// The vendor accepted the cashier's own confirmation of the order.
struct ConfirmedByHand {
    std::string account;
    NamedOrder order;
};
// The cashier's print again now / giving up of a journal entry.
struct Retry {
    std::int64_t job = 0;
};
struct Abandon {
    std::int64_t job = 0;
};

// Results of the executor's ops.
struct FetchDone {
    std::uint64_t op = 0;
    bool ok = false;
    // The vendor answered, and said no: no use asking again.
    bool refused = false;
    CWaimaiOrder order;
};
// A print queue took item `item` of the op as its job.
struct PrintQueued {
    std::uint64_t op = 0;
    std::size_t item = 0;
    int queue_job = 0;
    std::string queue_name;
};
// One outcome per item handed over, in order: fewer than the op's items
// means the rest were not handed over.
struct PrintDone {
    std::uint64_t op = 0;
    std::vector<PrintOutcome> outcomes;
};
struct ProbeDone {
    std::uint64_t op = 0;
    bool ready = false;
};
struct ConfirmDone {
    std::uint64_t op = 0;
    bool accepted = false;
};
// Time passed: what fell due is done.
struct Tick {};
// No new op starts; the engine ends once the ops in flight have returned
// and its rows are written.
struct Quit {};

}  // namespace ev

using EngineEvent =
    std::variant<ev::SignedIn, ev::SignedOut, ev::TakenIn, ev::Listed, ev::PrintedByHand, ev::PrintedFilled,
                 ev::Cancelled, ev::ConfirmQueued, ev::ConfirmedByHand, ev::Retry, ev::Abandon, ev::FetchDone,
                 ev::PrintQueued, ev::PrintDone, ev::ProbeDone, ev::ConfirmDone, ev::Tick, ev::Quit>;
