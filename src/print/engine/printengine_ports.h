#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "print/journal/printjobstore.h"
#include "print/layout/printoutcome.h"

class CWaimaiOrder;

// The receipt printer's target name; a kitchen printer's is kChufangTarget + its date.
inline constexpr const char kShouyinTarget[] = "shouyin";
inline constexpr const char kChufangTarget[] = "chufang:";

inline bool IsKitchen(const std::string& target) {
    return target.compare(0, sizeof(kChufangTarget) - 1, kChufangTarget) == 0;
}

// The pause after one more failure: `first`, then doubling up to `longest`.
inline std::chrono::milliseconds NextBackOff(std::chrono::milliseconds pause, std::chrono::milliseconds first,
                                             std::chrono::milliseconds longest) {
    return pause.count() <= 0 ? first : std::min(pause * 2, longest);
}

// The print engine's time: a monotonic clock for pauses and give-up times,
// and the wall clock for what is journaled and shown.
class EngineClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~EngineClock() = default;
    virtual TimePoint Now() = 0;
    virtual std::int64_t WallMs() = 0;
};

// The printers as the engine sees them: one target name per printer.
class PrintPorts {
public:
    virtual ~PrintPorts() = default;
    // One attempt at the order on the target; `reprint` heads each copy "补打".
    virtual PrintOutcome Print(const std::string& target, CWaimaiOrder& order, bool reprint) = 0;
    // The same, telling `queued` the print queue's job (id and name) as soon
    // as a print service took the copy, before it completes.
    using QueuedHook = std::function<void(int job, const std::string& name)>;
    virtual PrintOutcome PrintNoting(const std::string& target, CWaimaiOrder& order, bool reprint,
                                     const QueuedHook&) {
        return Print(target, order, reprint);
    }
    // How many jobs the target's printer holds at once: a print queue is
    // handed the next receipt while one completes.
    virtual std::size_t Depth(const std::string&) { return 1; }
    // Attempts at the orders in turn, as PrintNoting's, each handed over
    // while the ones before it complete (at most Depth at a time):
    // `handing(i)` comes before item i goes out, which it keeps back, and
    // every one after it, by returning false; `queued(i, job, name)` once
    // a print service took it. Outcomes in order; items past the last one
    // were not handed over; every item after the first one unprinted was
    // taken back, part of it on paper where `partial` says so.
    struct RunItem {
        CWaimaiOrder* order;
        bool reprint;
    };
    using HandingHook = std::function<bool(std::size_t item)>;
    using RunQueuedHook = std::function<void(std::size_t item, int job, const std::string& name)>;
    virtual std::vector<PrintOutcome> PrintRun(const std::string& target, const std::vector<RunItem>& items,
                                               const HandingHook& handing, const RunQueuedHook& queued) {
        std::vector<PrintOutcome> outcomes;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!handing(i)) break;
            outcomes.push_back(PrintNoting(target, *items[i].order, items[i].reprint,
                                           [&queued, i](int job, const std::string& name) { queued(i, job, name); }));
            if (outcomes.back().kind != PrintOutcome::Kind::kPrinted) break;
        }
        return outcomes;
    }
    // Settles a print queue's job an earlier attempt left, looked up by its
    // id and name: one still waiting or printing is taken back.
    virtual QueuedFate SettleQueuedJob(const std::string&, int, const std::string&) {
        return QueuedFate::kMayHavePrinted;
    }
    // The order's cancellation ticket; where a printer has no layout of its
    // own for it, the attempt is made as any ticket's.
    virtual PrintOutcome PrintCancellation(const std::string& target, CWaimaiOrder& order, bool reprint) {
        return Print(target, order, reprint);
    }
    // The kitchen `origin`'s tickets of the order on the target, which takes
    // them while the origin cannot print: headed "转自 <origin>", laid out for
    // the target's paper.
    virtual PrintOutcome PrintMoved(const std::string& target, const std::string& origin, CWaimaiOrder& order,
                                    bool reprint) {
        (void)origin;
        return Print(target, order, reprint);
    }
    // The cancellation ticket of `origin`'s ticket moved to the target, laid
    // out as the moved ticket was.
    virtual PrintOutcome PrintMovedCancellation(const std::string& target, const std::string& origin,
                                                CWaimaiOrder& order, bool reprint) {
        (void)origin;
        return PrintCancellation(target, order, reprint);
    }
    // Where the kitchen target's tickets go once it has been unable to print
    // for `delay`; `to` empty: nowhere, they wait.
    struct Fallback {
        std::string to;
        std::chrono::milliseconds delay{0};
    };
    virtual Fallback FallbackOf(const std::string& target) {
        (void)target;
        return Fallback();
    }
    // False once the target's printer has been deleted.
    virtual bool Exists(const std::string& target) = 0;
    // Whether the printer would take a job now, looked at without printing;
    // false when it cannot be looked at cheaply.
    virtual bool Ready(const std::string& target) = 0;
    // The printer's name as the cashier knows it.
    virtual std::string Name(const std::string& target) = 0;
    // The targets a new order goes to, as the print settings say now.
    virtual std::vector<std::string> Routes() = 0;
    // Every kitchen printer the shop has now.
    virtual std::vector<std::string> KitchenTargets() = 0;
};

// The vendor's order details.
class OrderFetcher {
public:
    virtual ~OrderFetcher() = default;
    // Fills `order` with the details, asked for as `account`; false when the
    // details could not be had that way.
    virtual bool Fetch(const std::string& order_id, const std::string& order_no, const std::string& account,
                       CWaimaiOrder& order) = 0;
    // As Fetch; `refused` when the vendor answered, and said no (an error
    // envelope, as for an order it does not have): no use asking again.
    virtual bool FetchDetails(const std::string& order_id, const std::string& order_no, const std::string& account,
                              CWaimaiOrder& order, bool& refused) {
        refused = false;
        return Fetch(order_id, order_no, account, order);
    }
};

// An order as the push or the new-order list names it.
struct NamedOrder {
    std::string order_id;
    std::string order_no;
};

// The vendor's side of an automatic confirmation.
class ConfirmationSender {
public:
    virtual ~ConfirmationSender() = default;
    // True once the vendor has accepted the confirmation.
    virtual bool Confirm(const std::string& order_id, const std::string& order_no) = 0;
};

// What the print settings say now: the targets of a new order, and the
// shop's kitchen printers.
std::vector<std::string> SettingsRoutes();
std::vector<std::string> SettingsKitchenTargets();

// The real clock, printers and vendor API.
std::shared_ptr<EngineClock> SystemEngineClock();
std::shared_ptr<PrintPorts> SystemPrintPorts();
std::shared_ptr<OrderFetcher> VendorOrderFetcher();
std::shared_ptr<ConfirmationSender> VendorConfirmationSender();
