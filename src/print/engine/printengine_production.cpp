// The print engine's real clock, printers and vendor API, wired in one place.
#include <ctime>

#include "base/loginit.h"
#include "print/engine/printengine_ports.h"
#include "api/answerenvelope.h"
#include "api/cwaimaiorder.h"
#include "base/params.h"
#include "print/layout/cposprinter.h"
#include "print/settings/chufangfallback.h"

namespace {

constexpr char kShouyinName[] = "收银打印机";


// Finds the printer whose date equals what follows the prefix: "chufang:42" looks for "42". The
// target must be a kitchen's: the prefix has 8 characters and "shouyin" only 7, so substr would
// throw std::out_of_range. `found` is a copy, left untouched when false is returned.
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

// What an attempt at a printer deleted from the settings comes to.
PrintOutcome PrinterRemoved() {
    PrintOutcome outcome;
    outcome.status = "removed";
    outcome.reason = kFailPrinterDeleted;
    return outcome;
}

// A moved ticket's origin, and its target when that is a kitchen; false
// when either printer is gone.
bool FindMovedPrinters(const std::string& target, const std::string& origin, ChufangPrinter& from,
                       ChufangPrinter& kitchen) {
    // The origin is looked up without a check, so it must be a kitchen target. With the receipt
    // printer as target `kitchen` stays unfilled, and callers must test IsKitchen before using it.
    return FindKitchenPrinter(origin, from) && (!IsKitchen(target) || FindKitchenPrinter(target, kitchen));
}

// Only the exact value "1" counts as on; an empty or any other value is off.
bool IsOn(const char* setting) { return GetParam(setting) == "1"; }

// "HH:MM" of the wall clock, the time a cancellation ticket names.
std::string ClockNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // "HH:MM" and its terminator take 6 of the 8 bytes.
    char text[8];
    std::strftime(text, sizeof(text), "%H:%M", &local);
    return text;
}

class SystemClock : public EngineClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    std::int64_t WallMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

// Keeps no state: each call looks its target up in the settings as they are then and uses a
// CPosPrinter of its own, so a changed or deleted printer takes effect with the next call. A
// target without the kitchen prefix is treated as the receipt printer.
class SystemPorts : public PrintPorts {
public:
    PrintOutcome Print(const std::string& target, CWaimaiOrder& order, bool reprint) override {
        return PrintNoting(target, order, reprint, nullptr);
    }
    PrintOutcome PrintNoting(const std::string& target, CWaimaiOrder& order, bool reprint,
                             const QueuedHook& queued) override {
        const LayoutSettings layout = ReadLayoutSettings();
        CPosPrinter printer;
        // Set before either print path starts, since the hook has to fire while the job is still
        // under way.
        printer.SetOnQueued(queued);
        if (!IsKitchen(target)) return printer.PrintShouyinJob(order, reprint, layout);
        ChufangPrinter kitchen;
        if (!FindKitchenPrinter(target, kitchen)) return PrinterRemoved();
        return printer.PrintChufangJob(kitchen, order, reprint, layout);
    }
    PrintOutcome PrintCancellation(const std::string& target, CWaimaiOrder& order, bool reprint) override {
        ChufangPrinter kitchen;
        // Only kitchens get a plain cancellation ticket; the receipt printer ends here as removed,
        // with nothing printed.
        if (!IsKitchen(target) || !FindKitchenPrinter(target, kitchen)) return PrinterRemoved();
        return CPosPrinter().PrintChufangCancellationJob(kitchen, order, reprint, ClockNow(), ReadLayoutSettings());
    }
    PrintOutcome PrintMoved(const std::string& target, const std::string& origin, CWaimaiOrder& order,
                            bool reprint) override {
        ChufangPrinter from;
        ChufangPrinter kitchen;
        // Without the printer whose tickets these are, nobody knows which dishes they hold.
        if (!FindMovedPrinters(target, origin, from, kitchen)) return PrinterRemoved();
        const LayoutSettings layout = ReadLayoutSettings();
        if (IsKitchen(target)) return CPosPrinter().PrintChufangMovedJob(kitchen, from, order, reprint, layout);
        return CPosPrinter().PrintShouyinMovedJob(from, order, reprint, layout);
    }
    PrintOutcome PrintMovedCancellation(const std::string& target, const std::string& origin, CWaimaiOrder& order,
                                        bool reprint) override {
        ChufangPrinter from;
        ChufangPrinter kitchen;
        // Unlike PrintCancellation, this accepts the receipt printer as target, because a
        // kitchen's ticket may have been moved there and its cancellation has to follow it.
        if (!FindMovedPrinters(target, origin, from, kitchen)) return PrinterRemoved();
        const LayoutSettings layout = ReadLayoutSettings();
        if (IsKitchen(target)) {
            return CPosPrinter().PrintChufangMovedCancellationJob(kitchen, from, order, reprint, ClockNow(), layout);
        }
        return CPosPrinter().PrintShouyinMovedCancellationJob(from, order, reprint, ClockNow(), layout);
    }
    // The receipt printer has no fallback. A kitchen's resolves to "shouyin" or to another
    // kitchen's "chufang:" target, and a delay of 90 seconds becomes 90000 ms; without one, the
    // default Fallback with its empty `to` makes the tickets wait.
    Fallback FallbackOf(const std::string& target) override {
        Fallback fallback;
        if (!IsKitchen(target)) return fallback;
        const FallbackTarget to =
            ResolveChufangFallback(target.substr(sizeof(kChufangTarget) - 1), GetChufangPrinterList());
        if (to.kind == FallbackKind::kNone) return fallback;
        fallback.to = to.kind == FallbackKind::kShouyin ? std::string(kShouyinTarget) : kChufangTarget + to.printer.date;
        fallback.delay = std::chrono::seconds(to.delay_seconds);
        return fallback;
    }
    bool Ready(const std::string& target) override {
        // Opening the USB receipt printer's port logs each port found: it is
        // looked at only by printing. A network or queue one is asked.
        if (!IsKitchen(target)) return CPosPrinter().ShouyinReady(GetShouyinPrinterSetting());
        ChufangPrinter kitchen;
        // The lookup comes first: ChufangReady needs the `kitchen` it fills, and a deleted printer
        // is simply not ready.
        return FindKitchenPrinter(target, kitchen) && CPosPrinter().ChufangReady(kitchen);
    }
    std::size_t Depth(const std::string& target) override {
        // Two only for a receipt printer behind a print queue, so that one receipt can wait there
        // while another completes; kitchens and receipt printers of another kind get one job at a
        // time.
        return !IsKitchen(target) && GetShouyinPrinterSetting().kind == ShouyinPrinterSetting::Kind::kQueue ? 2 : 1;
    }
    std::vector<PrintOutcome> PrintRun(const std::string& target, const std::vector<RunItem>& items,
                                       const HandingHook& handing, const RunQueuedHook& queued) override {
        // Read once, so that the whole run goes to the same queue even if the settings change
        // meanwhile.
        const ShouyinPrinterSetting where = GetShouyinPrinterSetting();
        // The settings may have moved off the queue since the run was made.
        if (IsKitchen(target) || where.kind != ShouyinPrinterSetting::Kind::kQueue) {
            // The base version prints item by item through this class's PrintNoting, which reads
            // the settings anew, and stops at the first item not printed.
            return PrintPorts::PrintRun(target, items, handing, queued);
        }
        // Two parallel lists in the order of `items`: the same index must mean the same item in
        // both, as `handing` and `queued` name items by index.
        std::vector<CWaimaiOrder*> orders;
        std::vector<bool> reprints;
        for (const RunItem& item : items) {
            orders.push_back(item.order);
            reprints.push_back(item.reprint);
        }
        return CPosPrinter().PrintShouyinRun(where.queue, orders, reprints, ReadLayoutSettings(), handing, queued);
    }
    QueuedFate SettleQueuedJob(const std::string& target, int job, const std::string& name) override {
        const ShouyinPrinterSetting where = GetShouyinPrinterSetting();
        // Only the receipt goes to a queue, the one the settings name.
        if (IsKitchen(target) || where.kind != ShouyinPrinterSetting::Kind::kQueue) return QueuedFate::kMayHavePrinted;
        return CPosPrinter::SettleQueueJob(where.queue, job, name);
    }
    bool Exists(const std::string& target) override {
        ChufangPrinter kitchen;
        // The receipt printer counts as existing whatever the settings hold; only kitchens can be
        // deleted.
        return !IsKitchen(target) || FindKitchenPrinter(target, kitchen);
    }
    std::string Name(const std::string& target) override {
        if (!IsKitchen(target)) return kShouyinName;
        ChufangPrinter kitchen;
        if (FindKitchenPrinter(target, kitchen)) return kitchen.name + "(" + kitchen.ip + ")";
        return "厨房打印机（已删除）";
    }
    std::vector<std::string> Routes() override { return SettingsRoutes(); }
    std::vector<std::string> KitchenTargets() override { return SettingsKitchenTargets(); }
};

class VendorFetcher : public OrderFetcher {
public:
    bool Fetch(const std::string& order_id, const std::string& order_no, const std::string& account,
               CWaimaiOrder& order) override {
        // This caller cannot tell a refusal from another failure; FetchDetails can.
        bool refused = false;
        return FetchDetails(order_id, order_no, account, order, refused);
    }
    bool FetchDetails(const std::string& order_id, const std::string& order_no, const std::string& account,
                      CWaimaiOrder& order, bool& refused) override {
        // Cleared before the account check, so an order skipped there does not look refused by the
        // vendor: nobody asked, and asking again may still help.
        refused = false;
        // The API client signs as whoever is signed in now: another shop's
        // order is never asked for under this one's name.
        if (!account.empty() && account != GetCurrentUsername()) {
            LOG_INFO("order detail not fetched: taken in by another account, order no:" << order_no);
            return false;
        }
        const bool fetched = order.InitData(order_id, order_no);
        // LastAnswerRefused tells of the latest answer, so it is read right after the failed
        // InitData, before another request can replace it. After a success it is not asked at all.
        refused = !fetched && LastAnswerRefused();
        return fetched;
    }
};

class VendorConfirmations : public ConfirmationSender {
public:
    bool Confirm(const std::string& order_id, const std::string&) override {
        // A blank order is enough, as the confirmation goes by the id alone.
        CWaimaiOrder order;
        return order.ConfirmeOrder(order_id);
    }
};

}  // namespace

// Lists the kitchens whether or not new orders print there; that switch is applied in
// SettingsRoutes.
std::vector<std::string> SettingsKitchenTargets() {
    std::vector<std::string> targets;
    for (const ChufangPrinter& printer : GetChufangPrinterList()) targets.push_back(kChufangTarget + printer.date);
    return targets;
}

// The receipt comes first, then the kitchens in the order of the settings list. With both switches
// on and kitchens dated "a" and "b" the result is "shouyin", "chufang:a", "chufang:b"; with both
// off it is empty and a new order goes to no printer.
std::vector<std::string> SettingsRoutes() {
    std::vector<std::string> targets;
    if (IsOn("setting_is_new_waimai_printer")) targets.push_back(kShouyinTarget);
    if (IsOn("setting_is_new_waimai_chufang_printer")) {
        for (const std::string& kitchen : SettingsKitchenTargets()) targets.push_back(kitchen);
    }
    return targets;
}

// These four make a new object on each call; as none of the classes has a data member, separate
// instances behave alike.
std::shared_ptr<EngineClock> SystemEngineClock() { return std::make_shared<SystemClock>(); }
std::shared_ptr<PrintPorts> SystemPrintPorts() { return std::make_shared<SystemPorts>(); }
std::shared_ptr<OrderFetcher> VendorOrderFetcher() { return std::make_shared<VendorFetcher>(); }
std::shared_ptr<ConfirmationSender> VendorConfirmationSender() { return std::make_shared<VendorConfirmations>(); }
