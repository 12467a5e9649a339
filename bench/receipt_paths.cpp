// Push to last receipt byte over the three kinds of receipt printer, side by
// side in one run: USB (a FIFO standing in for the port), a network printer
// on loopback, and a raw queue of a print system of the run's own (cupsd in
// a temporary folder, its device the same kind of loopback printer). The real
// dispatcher against vendor-sim (keeping connections, as the vendor's servers
// do), production intervals, the journal on. Beside them the queue's floor:
// the same bytes handed over by `lp -o raw`, to the last byte; and bursts of
// orders pushed back to back, checked on paper for loss, duplicates and order.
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
#include "base/loginit.h"
#include "push/cmessagepush_registry.h"
#include "base/params.h"
#include "support/cups_server.h"
#include "print/settings/shouyinsetting.h"
#include "support/bench_figures.h"
#include "support/bench_world.h"
#include "support/burst_orders.h"
#include "vendorsim/vendor_sim.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kOrders = 100;
constexpr int kBurstOrders = 50;
constexpr int kFloorRuns = 30;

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

struct Burst {
    double ms = -1;
    bool each_once_in_order = false;
};

// kBurstOrders orders pushed back to back through a fresh dispatcher, timed
// from the first push to the last receipt on paper.
template <typename Printer>
Burst MeasureBurst(vendorsim::VendorSim& sim, const Printer& printer) {
    RunningDispatcher dispatcher(sim);
    const std::size_t before = printer.JobCount();
    const std::vector<vendorsim::Order> orders = PutMarkedOrders(sim, 0, kBurstOrders);
    const auto start = Clock::now();
    for (const vendorsim::Order& order : orders) {
        sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
    }
    const MarkersOnPaper paper = WaitForMarkers(printer, before, kBurstOrders, start + 60s);
    Burst burst;
    burst.each_once_in_order = EachOnceInOrder(paper.markers, kBurstOrders);
    if (burst.each_once_in_order) burst.ms = Ms(paper.last_job_at - start);
    for (const vendorsim::Order& order : orders) sim.book().Confirm(order.Text("id"));
    return burst;
}

// The print service's own floor: a receipt's bytes handed to the queue by
// `lp -o raw`, from the command's start to the last byte at the printer.
std::vector<double> MeasureFloor(const CupsServer& cups, const qv::escposview::KitchenPrinter& printer,
                                 const std::string& base) {
    std::vector<double> ms;
    const std::vector<qv::escposview::Job> jobs = printer.Jobs();
    if (jobs.empty()) return ms;
    const std::string file = base + "/receipt.bin";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return ms;
    std::fwrite(jobs.back().bytes.data(), 1, jobs.back().bytes.size(), out);
    std::fclose(out);
    for (int i = 0; i < kFloorRuns; ++i) {
        const std::size_t printed = printer.JobCount() + 1;
        const auto start = Clock::now();
        if (!cups.Command("lp -d receipt -o raw " + file) || !printer.WaitForJobs(printed, 30s)) return {};
        ms.push_back(Ms(Clock::now() - start));
    }
    return ms;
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
        vendorsim::VendorSimOptions sim_options;
        sim_options.keep_alive = true;
        vendorsim::VendorSim sim(sim_options);
        SignInAt(sim);
        SetParam("setting_is_new_waimai_chufang_printer", "0", false);

        UseFifoUsbPrinter(base);
        qv::escposview::FifoPrinter usb(UsbPrinterPath(base));
        qv::escposview::KitchenPrinter network("127.0.0.8", 0);
        qv::escposview::KitchenPrinter behind_queue("127.0.0.9", 0);

        SetParam(kShouyinKindKey, kShouyinKindUsb, false);
        const Figures usb_figures = Measure(
            sim, [&] { return usb.JobCount(); }, [&](std::size_t n) { return usb.WaitForJobs(n, 30s); });
        const Burst usb_burst = MeasureBurst(sim, usb);

        SetParam(kShouyinKindKey, kShouyinKindNetwork, false);
        SetParam(kShouyinAddressKey, "127.0.0.8:" + std::to_string(network.Port()), false);
        const Figures network_figures = Measure(
            sim, [&] { return network.JobCount(); }, [&](std::size_t n) { return network.WaitForJobs(n, 30s); });

        Figures queue_figures;
        Burst queue_burst;
        std::vector<double> floor_ms;
        CupsServer cups;
        if (cups.Running() &&
            cups.Command("lpadmin -p receipt -E -v socket://127.0.0.9:" + std::to_string(behind_queue.Port()))) {
            SetParam(kShouyinKindKey, kShouyinKindQueue, false);
            SetParam(kShouyinQueueKey, "receipt", false);
            queue_figures = Measure(
                sim, [&] { return behind_queue.JobCount(); },
                [&](std::size_t n) { return behind_queue.WaitForJobs(n, 30s); });
            floor_ms = MeasureFloor(cups, behind_queue, base);
            queue_burst = MeasureBurst(sim, behind_queue);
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
        std::fprintf(report, "  %-26s %8.1f ms %8.1f ms   (%zu runs)\n", "floor: lp -o raw, same bytes",
                     Percentile(floor_ms, 0.5), Percentile(floor_ms, 0.99), floor_ms.size());
        std::fprintf(report, "%d orders pushed back to back, first push to last receipt byte:\n", kBurstOrders);
        const std::pair<const char*, const Burst*> bursts[] = {{"USB (FIFO)", &usb_burst},
                                                               {"print queue (cupsd, raw)", &queue_burst}};
        for (const auto& row : bursts) {
            std::fprintf(report, "  %-26s %8.0f ms   each once, in order: %s\n", row.first, row.second->ms,
                         row.second->each_once_in_order ? "yes" : "NO");
            ok = ok && row.second->each_once_in_order;
        }
        std::fprintf(report, "  %-26s %8.0f ms\n", "that many times the floor", kBurstOrders * Percentile(floor_ms, 0.5));
    }
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    std::fclose(report);
    return ok ? 0 : 1;
}
