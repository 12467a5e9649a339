// The print engine's real clock, printers and vendor API, wired in one place.
#include "loginit.h"
#include "network/cprintspool.h"
#include "network/printengine_ports.h"
#include "order/cwaimaiorder.h"
#include "params.h"
#include "tool/cposprinter.h"
#include "tool/printjournal.h"

namespace {

constexpr char kShouyinName[] = "收银打印机";

// A target counts as a kitchen one when it begins with kChufangTarget; sizeof minus 1 leaves out
// the terminating zero, so that constant must stay a char array. A target shorter than the prefix
// compares unequal, and callers then treat it as the receipt printer.
bool IsKitchen(const std::string& target) {
    return target.compare(0, sizeof(kChufangTarget) - 1, kChufangTarget) == 0;
}

// The target must have passed IsKitchen: on a string shorter than the prefix, substr would throw.
// What follows the prefix is matched against each printer's date, the first match wins, and
// `found` is written only when true is returned.
bool FindKitchenPrinter(const std::string& target, ChufangPrinter& found) {
    const std::string date = target.substr(sizeof(kChufangTarget) - 1);
    for (const ChufangPrinter& printer : GetChufangPrinterList()) {
        if (printer.date == date) {
            found = printer;
            return true;
        }
    }
    return false;
}

// Now is for measuring intervals, since the steady clock never runs backwards. WallMs gives
// milliseconds since the system clock's epoch and can jump when the computer's time is set, so the
// two must not be mixed.
class SystemClock : public EngineClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    std::int64_t WallMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

class SystemPorts : public PrintPorts {
public:
    PrintOutcome Print(const std::string& target, CWaimaiOrder& order, bool reprint) override {
        CPosPrinter printer;
        if (!IsKitchen(target)) return printer.PrintShouyinJob(order, reprint);
        ChufangPrinter kitchen;
        if (!FindKitchenPrinter(target, kitchen)) {
            PrintOutcome outcome;
            outcome.status = "removed";
            outcome.reason = kFailPrinterDeleted;
            return outcome;
        }
        return printer.PrintChufangJob(kitchen, order, reprint);
    }
    bool Exists(const std::string& target) override {
        ChufangPrinter kitchen;
        return !IsKitchen(target) || FindKitchenPrinter(target, kitchen);
    }
    std::string Name(const std::string& target) override {
        if (!IsKitchen(target)) return kShouyinName;
        ChufangPrinter kitchen;
        if (FindKitchenPrinter(target, kitchen)) return kitchen.name + "(" + kitchen.ip + ")";
        return "厨房打印机（已删除）";
    }
};

class VendorFetcher : public OrderFetcher {
public:
    // An empty account skips the account check. False means either that nothing was asked for or
    // that InitData failed, and in the second case `order` may be partly filled.
    bool Fetch(const std::string& order_id, const std::string& order_no, const std::string& account,
               CWaimaiOrder& order) override {
        // The API client signs as whoever is signed in now: another shop's
        // order is never asked for under this one's name.
        if (!account.empty() && account != GetCurrentUsername()) {
            LOG_INFO("order detail not fetched: taken in by another account, order no:" << order_no);
            return false;
        }
        return order.InitData(order_id, order_no);
    }
};

}  // namespace

std::shared_ptr<EngineClock> SystemEngineClock() { return std::make_shared<SystemClock>(); }
std::shared_ptr<PrintPorts> SystemPrintPorts() { return std::make_shared<SystemPorts>(); }
std::shared_ptr<OrderFetcher> VendorOrderFetcher() { return std::make_shared<VendorFetcher>(); }

void WireSystemPrintEngine(PrintSpoolOptions& options, const std::string& journal_path) {
    if (!options.clock) options.clock = SystemEngineClock();
    if (!options.ports) options.ports = SystemPrintPorts();
    if (!options.fetcher) options.fetcher = VendorOrderFetcher();
    if (!options.store) options.store = std::make_shared<CPrintJournal>(journal_path);
}
