// Push-to-paper figures of the dispatcher against vendor-sim and escpos-view:
// latency from a pushed new-order frame to the last byte of the receipt at
// the FIFO "USB" printer and of the ticket at a loopback kitchen printer, and
// a burst of orders checked for loss, duplicates and order. Production
// intervals and settings; vendor-sim keeps its connections, as the vendor's
// servers do, and the latency is measured again with it closing each one.
// The detail fetch is measured on its own, since the goal is stated on top of it.
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "escposview/fifo_printer.h"
#include "escposview/kitchen_printer.h"
#include "base/loginit.h"
#include "push/cmessagepush_registry.h"
#include "api/cwaimaiorder.h"
#include "base/params.h"
#include "support/bench_figures.h"
#include "support/bench_world.h"
#include "support/burst_orders.h"
#include "print/layout/cposprinter.h"
#include "vendorsim/vendor_sim.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Sample count of the fetch loop and of each measure() call. With 100 samples a p99 rests on the
// slowest one or two, so a single stall shows in it.
constexpr int kLatencyOrders = 100;
constexpr int kBurstOrders = 200;

// Resident memory of the whole process, so the simulated server and both emulated printers count
// along with the dispatcher. "VmRSS:" is six characters long, hence the + 6; atol skips the blanks
// after it and stops at the unit. Gives -1 when the line is missing.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Time at which a printer has ended `count` jobs, measured on its own thread.
template <typename Printer>
std::future<Clock::time_point> JobsDoneAt(const Printer& printer, std::size_t count) {
    // std::launch::async is needed: a deferred task would run only inside get(), and the time
    // would then be that of the caller's asking. The printer is held by reference and must outlive
    // the future. After a time-out a time is still returned, about 30 s on, so loss has to be
    // found from the job counts.
    return std::async(std::launch::async, [&printer, count] {
        printer.WaitForJobs(count, 30s);
        return Clock::now();
    });
}

}  // namespace

int main() {
    std::FILE* report = OpenBenchReport();
    if (!report) return 1;

    bool ok = false;
    const std::string base = MakeBenchBase("qv-bench");
    if (base.empty()) return 1;
    {
        CLogInit log;
        log.Init();
        vendorsim::VendorSimOptions sim_options;
        sim_options.keep_alive = true;
        vendorsim::VendorSim sim(sim_options);
        SignInAt(sim);

        UseFifoUsbPrinter(base);
        qv::escposview::FifoPrinter usb(UsbPrinterPath(base));
        qv::escposview::KitchenPrinter kitchen("127.0.0.2", 0);
        CPosPrinter::SetChufangPort(kitchen.Port());
        AddChufangPrinter("1700000000", "热菜", "127.0.0.2", "80", "0", "0", "", false);

        // The detail fetch alone: what the goal allows on top of 50 ms.
        std::vector<double> fetch_ms;
        for (int i = 0; i < kLatencyOrders; ++i) {
            const vendorsim::Order order = sim.book().CreateNewOrder();
            CWaimaiOrder fetched;
            const auto start = Clock::now();
            fetched.InitData(order.Text("id"), order.Text("order_no"));
            fetch_ms.push_back(Ms(Clock::now() - start));
            // Taken care of: not a missed order for the dispatchers below.
            sim.book().Confirm(order.Text("id"));
        }

        std::size_t printed = 0;
        // Push-to-paper of kLatencyOrders orders on a fresh dispatcher whose
        // journal lives at `journal_path` ("" the production place; a
        // directory there leaves the journal unusable, i.e. off).
        auto measure = [&](const std::string& journal_path, std::vector<double>& receipt_ms,
                           std::vector<double>& ticket_ms) {
            RunningDispatcher dispatcher(sim, journal_path);
            {
                const vendorsim::Order order = sim.book().CreateNewOrder();
                ++printed;
                sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
                usb.WaitForJobs(printed, 30s);
                kitchen.WaitForJobs(printed, 30s);
                sim.book().Confirm(order.Text("id"));
            }
            for (int i = 0; i < kLatencyOrders; ++i) {
                const vendorsim::Order order = sim.book().CreateNewOrder();
                ++printed;
                auto receipt_done = JobsDoneAt(usb, printed);
                auto ticket_done = JobsDoneAt(kitchen, printed);
                const auto start = Clock::now();
                sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
                receipt_ms.push_back(Ms(receipt_done.get() - start));
                ticket_ms.push_back(Ms(ticket_done.get() - start));
                sim.book().Confirm(order.Text("id"));
            }
        };
        std::vector<double> off_receipt_ms;
        std::vector<double> off_ticket_ms;
        std::filesystem::create_directories(base + "/journal-off");
        measure(base + "/journal-off", off_receipt_ms, off_ticket_ms);
        std::vector<double> receipt_ms;
        std::vector<double> ticket_ms;
        measure("", receipt_ms, ticket_ms);
        sim.SetKeepConnections(false);
        std::vector<double> closing_receipt_ms;
        std::vector<double> closing_ticket_ms;
        measure("", closing_receipt_ms, closing_ticket_ms);
        sim.SetKeepConnections(true);
        const bool latency_complete = usb.JobCount() == printed && kitchen.JobCount() == printed;

        auto dispatcher = std::make_unique<RunningDispatcher>(sim);
        const std::size_t receipts_before = usb.JobCount();
        const std::size_t tickets_before_burst = kitchen.JobCount();
        const std::vector<vendorsim::Order> burst = PutMarkedOrders(sim, 0, kBurstOrders);
        const long rss_before = ResidentKiB();
        const auto burst_start = Clock::now();
        for (int i = 0; i < kBurstOrders; ++i) {
            sim.push().PushText(NewOrderText(burst[i].Text("id"), burst[i].Text("order_no")));
            std::this_thread::sleep_until(burst_start + (i + 1) * 1000ms / kBurstOrders);
        }
        const double pushed_in = Ms(Clock::now() - burst_start);
        const auto deadline = burst_start + 120s;
        const std::vector<int> tickets =
            WaitForMarkers(kitchen, tickets_before_burst, kBurstOrders, deadline).markers;
        const std::vector<int> receipts = WaitForMarkers(usb, receipts_before, kBurstOrders, deadline).markers;
        const double printed_in = Ms(Clock::now() - burst_start);
        const long rss_after = ResidentKiB();

        // Recovery: 50 orders taken while the push server refused the
        // client, timed from the server accepting again to the last ticket.
        constexpr int kMissed = 50;
        sim.push().RefuseConnections();
        sim.push().DropConnections();
        sim.push().WaitForClients(0, 5s);
        std::this_thread::sleep_for(500ms);
        const std::size_t tickets_before = kitchen.JobCount();
        for (int i = 0; i < kMissed; ++i) sim.book().CreateNewOrder();
        const auto accept_at = Clock::now();
        sim.push().AcceptConnections();
        const bool recovered = kitchen.WaitForJobs(tickets_before + kMissed, 60s);
        const double recovery_ms = Ms(Clock::now() - accept_at);

        dispatcher.reset();
        StopAllMessagePush(1s);
        usb.Stop();
        kitchen.Stop();

        ok = latency_complete && EachOnceInOrder(receipts, kBurstOrders) && EachOnceInOrder(tickets, kBurstOrders) && recovered;
        std::fprintf(report, "detail fetch alone (%d fetches): median %.1f ms, p99 %.1f ms\n", kLatencyOrders,
                    Percentile(fetch_ms, 0.5), Percentile(fetch_ms, 0.99));
        std::fprintf(report, "journal off: push to last receipt byte median %.1f ms, p99 %.1f ms; ticket median %.1f ms, p99 %.1f ms\n",
                    Percentile(off_receipt_ms, 0.5), Percentile(off_receipt_ms, 0.99),
                    Percentile(off_ticket_ms, 0.5), Percentile(off_ticket_ms, 0.99));
        std::fprintf(report, "journal on: push to last receipt byte (%d orders): median %.1f ms, p99 %.1f ms\n",
                    kLatencyOrders, Percentile(receipt_ms, 0.5), Percentile(receipt_ms, 0.99));
        std::fprintf(report, "push to last ticket byte (%d orders):  median %.1f ms, p99 %.1f ms\n",
                    kLatencyOrders, Percentile(ticket_ms, 0.5), Percentile(ticket_ms, 0.99));
        std::fprintf(report,
                     "vendor-sim closing each connection: push to last receipt byte median %.1f ms, p99 %.1f ms; "
                     "ticket median %.1f ms, p99 %.1f ms\n",
                     Percentile(closing_receipt_ms, 0.5), Percentile(closing_receipt_ms, 0.99),
                     Percentile(closing_ticket_ms, 0.5), Percentile(closing_ticket_ms, 0.99));
        std::fprintf(report, "  every latency order printed on both printers: %s\n", latency_complete ? "yes" : "NO");
        std::fprintf(report, "burst: %d orders pushed in %.0f ms, printing over after %.0f ms\n", kBurstOrders,
                    pushed_in, printed_in);
        std::fprintf(report, "  receipts: %zu, each once and in push order: %s\n", receipts.size(),
                    EachOnceInOrder(receipts, kBurstOrders) ? "yes" : "NO");
        std::fprintf(report, "  tickets:  %zu, each once and in push order: %s\n", tickets.size(),
                    EachOnceInOrder(tickets, kBurstOrders) ? "yes" : "NO");
        std::fprintf(report, "  resident memory: %ld KiB before, %ld KiB after\n", rss_before, rss_after);
        std::fprintf(report, "recovery: %d missed orders, server accepting to last ticket %.0f ms, all printed: %s\n",
                    kMissed, recovery_ms, recovered ? "yes" : "NO");
    }
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    std::fclose(report);
    return ok ? 0 : 1;
}
