// Push to last receipt byte over the three kinds of receipt printer, side by
// side in one run: USB (a FIFO standing in for the port), a network printer
// on loopback, and a raw queue of a print system of the run's own (cupsd in
// a temporary folder, its device the same kind of loopback printer). The real
// dispatcher against vendor-sim, production intervals, the journal on.
#include <cups/cups.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "escposview/fifo_printer.h"
#include "escposview/kitchen_printer.h"
#include "loginit.h"
#include "network/cmessagepush_registry.h"
#include "params.h"
#include "support/cups_server.h"
#include "tool/shouyinsetting.h"
#include "support/bench_figures.h"
#include "support/bench_world.h"
#include "support/burst_orders.h"
#include "vendorsim/vendor_sim.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kOrders = 100;

struct Figures {
    std::vector<double> ms;
    bool complete = false;
};

// kOrders receipts through a fresh dispatcher; `jobs` counts the receipts
// the printer has, `wait` waits for that many.
Figures Measure(vendorsim::VendorSim& sim, const std::function<std::size_t()>& jobs,
                const std::function<bool(std::size_t)>& wait) {
    Figures figures;
    RunningDispatcher dispatcher(sim);
    std::size_t printed = jobs();
    for (int i = 0; i <= kOrders; ++i) {
        const vendorsim::Order order = sim.book().CreateNewOrder();
        ++printed;
        auto done = std::async(std::launch::async, [&wait, printed] {
            const bool ok = wait(printed);
            return std::make_pair(ok, Clock::now());
        });
        const auto start = Clock::now();
        sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
        const auto [ok, at] = done.get();
        // The first order warms the path up and is not counted.
        if (i > 0 && ok) figures.ms.push_back(Ms(at - start));
        sim.book().Confirm(order.Text("id"));
    }
    figures.complete = figures.ms.size() == static_cast<std::size_t>(kOrders);
    return figures;
}

}  // namespace

int main() {
    std::FILE* report = OpenBenchReport();
    if (!report) return 1;

    bool ok = true;
    const std::string base = MakeBenchBase("qv-bench");
    if (base.empty()) return 1;
    {
        CLogInit log;
        log.Init();
        vendorsim::VendorSim sim;
        SignInAt(sim);
        SetParam("setting_is_new_waimai_chufang_printer", "0", false);

        UseFifoUsbPrinter(base);
        qv::escposview::FifoPrinter usb(UsbPrinterPath(base));
        qv::escposview::KitchenPrinter network("127.0.0.8", 0);
        qv::escposview::KitchenPrinter behind_queue("127.0.0.9", 0);

        SetParam(kShouyinKindKey, kShouyinKindUsb, false);
        const Figures usb_figures = Measure(
            sim, [&] { return usb.JobCount(); }, [&](std::size_t n) { return usb.WaitForJobs(n, 30s); });

        SetParam(kShouyinKindKey, kShouyinKindNetwork, false);
        SetParam(kShouyinAddressKey, "127.0.0.8:" + std::to_string(network.Port()), false);
        const Figures network_figures = Measure(
            sim, [&] { return network.JobCount(); }, [&](std::size_t n) { return network.WaitForJobs(n, 30s); });

        Figures queue_figures;
        CupsServer cups;
        if (cups.Running() &&
            cups.Command("lpadmin -p receipt -E -v socket://127.0.0.9:" + std::to_string(behind_queue.Port()))) {
            SetParam(kShouyinKindKey, kShouyinKindQueue, false);
            SetParam(kShouyinQueueKey, "receipt", false);
            queue_figures = Measure(
                sim, [&] { return behind_queue.JobCount(); },
                [&](std::size_t n) { return behind_queue.WaitForJobs(n, 30s); });
        } else {
            std::fprintf(report, "print queue: cupsd could not be started (%s)\n", cups.Failure().c_str());
        }

        StopAllMessagePush(1s);
        usb.Stop();
        network.Stop();
        behind_queue.Stop();

        std::fprintf(report, "push to last receipt byte, %d orders each (median / p99):\n", kOrders);
        const std::pair<const char*, const Figures*> rows[] = {
            {"USB (FIFO)", &usb_figures}, {"network (TCP, DLE EOT)", &network_figures},
            {"print queue (cupsd, raw)", &queue_figures}};
        for (const auto& row : rows) {
            std::fprintf(report, "  %-26s %8.1f ms %8.1f ms   all printed: %s\n", row.first,
                         Percentile(row.second->ms, 0.5), Percentile(row.second->ms, 0.99),
                         row.second->complete ? "yes" : "NO");
            ok = ok && row.second->complete;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    std::fclose(report);
    return ok ? 0 : 1;
}
