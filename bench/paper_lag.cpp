// Push to paper where shops run it, each figure side by side in one run: the
// real dispatcher against vendor-sim and escpos-view (a FIFO "USB" receipt
// printer, a loopback kitchen printer), production intervals, the system CA
// bundle the way production trusts it, connections kept by the server.
//  1. push → last receipt byte and → last ticket byte, on kept HTTPS handles
//     and on a new handle per request, alternating in blocks;
//  2. 200 orders pushed in one second, against the same orders found by
//     polling the new-order list every second;
//  3. a kitchen printer that refuses connections for a random while (within
//     the first minute of its fault), then accepts, 10 times: how long after
//     each accept its queued tickets are on paper.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "escposview/fifo_printer.h"
#include "escposview/kitchen_printer.h"
#include "base/loginit.h"
#include "push/cmessagepush_registry.h"
#include "api/cquorvinhttpclient_transport.h"
#include "api/cwaimaiorder.h"
#include "base/params.h"
#include "support/bench_figures.h"
#include "support/bench_world.h"
#include "support/burst_orders.h"
#include "support/list_poller.h"
#include "print/layout/cposprinter.h"
#include "vendorsim/vendor_sim.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using qv::escposview::FifoPrinter;
using qv::escposview::KitchenPrinter;

constexpr int kBlocks = 5;
constexpr int kBlockOrders = 20;
constexpr int kBlockFetches = 10;
constexpr int kBurstOrders = 200;
constexpr int kComebacks = 10;
constexpr int kRefusedOrders = 3;

struct Latency {
    std::vector<double> fetch_ms;
    std::vector<double> receipt_ms;
    std::vector<double> ticket_ms;
    bool complete = true;
};

// One pushed order timed to its receipt's and its ticket's last byte; the
// first of a block warms the way up and is not counted.
void TimeOrder(vendorsim::VendorSim& sim, const FifoPrinter& usb, const KitchenPrinter& kitchen, bool counted,
               Latency& latency) {
    const vendorsim::Order order = sim.book().CreateNewOrder();
    auto done_at = [](const auto& printer) {
        const std::size_t count = printer.JobCount() + 1;
        return std::async(std::launch::async, [&printer, count] {
            const bool printed = printer.WaitForJobs(count, 30s);
            return std::make_pair(printed, Clock::now());
        });
    };
    auto receipt = done_at(usb);
    auto ticket = done_at(kitchen);
    const auto start = Clock::now();
    sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
    const auto [receipt_printed, receipt_at] = receipt.get();
    const auto [ticket_printed, ticket_at] = ticket.get();
    latency.complete = latency.complete && receipt_printed && ticket_printed;
    if (!counted) return;
    latency.receipt_ms.push_back(Ms(receipt_at - start));
    latency.ticket_ms.push_back(Ms(ticket_at - start));
}

void TimeFetches(vendorsim::VendorSim& sim, Latency& latency) {
    for (int i = 0; i <= kBlockFetches; ++i) {
        const vendorsim::Order order = sim.book().CreateNewOrder();
        CWaimaiOrder fetched;
        const auto start = Clock::now();
        fetched.InitData(order.Text("id"), order.Text("order_no"));
        if (i > 0) latency.fetch_ms.push_back(Ms(Clock::now() - start));
        sim.book().Confirm(order.Text("id"));
    }
}

struct Burst {
    double paper_ms = -1;  // from the first order to the last byte on both printers
    std::size_t receipts = 0;
    std::size_t tickets = 0;
    bool once = false;
    bool in_order = false;
};

// kBurstOrders marked orders put in the book one by one over a second from
// `start` (pushed each when `push`), then read off both printers.
Burst RunBurst(vendorsim::VendorSim& sim, const FifoPrinter& usb, const KitchenPrinter& kitchen, bool push,
               Clock::time_point start) {
    const std::size_t receipts_before = usb.JobCount();
    const std::size_t tickets_before = kitchen.JobCount();
    const auto deadline = start + 120s;
    auto receipts = std::async(std::launch::async, [&] {
        return WaitForMarkers(usb, receipts_before, kBurstOrders, deadline);
    });
    auto tickets = std::async(std::launch::async, [&] {
        return WaitForMarkers(kitchen, tickets_before, kBurstOrders, deadline);
    });
    std::this_thread::sleep_until(start);
    for (int i = 0; i < kBurstOrders; ++i) {
        const vendorsim::Order order = PutMarkedOrders(sim, i, 1).front();
        if (push) sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
        std::this_thread::sleep_until(start + (i + 1) * 1000ms / kBurstOrders);
    }
    const MarkersOnPaper on_receipts = receipts.get();
    const MarkersOnPaper on_tickets = tickets.get();
    Burst burst;
    burst.receipts = on_receipts.markers.size();
    burst.tickets = on_tickets.markers.size();
    burst.once = EachOnce(on_receipts.markers, kBurstOrders) && EachOnce(on_tickets.markers, kBurstOrders);
    burst.in_order = EachOnceInOrder(on_receipts.markers, kBurstOrders) &&
                     EachOnceInOrder(on_tickets.markers, kBurstOrders);
    if (burst.once) burst.paper_ms = Ms(std::max(on_receipts.last_job_at, on_tickets.last_job_at) - start);
    return burst;
}

struct Comeback {
    double lag_ms = -1;  // from the accept to the last queued ticket's last byte
    int refused_ms = 0;  // how long the printer refused
    bool receipts_meanwhile = false;
    bool tickets_once_in_order = false;
};

// Orders pushed while the kitchen printer refuses connections for a random
// 0.5 to 6 s: their receipts print meanwhile, their tickets wait.
Comeback RunComeback(vendorsim::VendorSim& sim, const FifoPrinter& usb, KitchenPrinter& kitchen,
                     std::mt19937& random) {
    Comeback comeback;
    comeback.refused_ms = std::uniform_int_distribution<int>(500, 6000)(random);
    const std::size_t receipts_before = usb.JobCount();
    const std::size_t tickets_before = kitchen.JobCount();
    kitchen.SetAccepting(false);
    const auto refused_at = Clock::now();
    for (int i = 0; i < kRefusedOrders; ++i) {
        const vendorsim::Order order = PutMarkedOrders(sim, i, 1).front();
        sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
    }
    comeback.receipts_meanwhile = usb.WaitForJobs(receipts_before + kRefusedOrders, 30s);
    std::this_thread::sleep_until(refused_at + std::chrono::milliseconds(comeback.refused_ms));
    comeback.receipts_meanwhile = comeback.receipts_meanwhile && kitchen.JobCount() == tickets_before;
    const auto accept_at = Clock::now();
    kitchen.SetAccepting(true);
    const MarkersOnPaper tickets = WaitForMarkers(kitchen, tickets_before, kRefusedOrders, accept_at + 120s);
    comeback.tickets_once_in_order = EachOnceInOrder(tickets.markers, kRefusedOrders);
    if (comeback.tickets_once_in_order) comeback.lag_ms = Ms(tickets.last_job_at - accept_at);
    return comeback;
}

void PrintLatencyRow(std::FILE* report, const char* way, const Latency& latency) {
    std::fprintf(report, "  %-28s %7.1f %7.1f   %7.1f %7.1f   %7.1f %7.1f   %s\n", way,
                 Percentile(latency.fetch_ms, 0.5), Percentile(latency.fetch_ms, 0.99),
                 Percentile(latency.receipt_ms, 0.5), Percentile(latency.receipt_ms, 0.99),
                 Percentile(latency.ticket_ms, 0.5), Percentile(latency.ticket_ms, 0.99),
                 latency.complete ? "yes" : "NO");
}

}  // namespace

int main() {
    std::FILE* report = OpenBenchReport();
    if (!report) return 1;
    const std::string base = MakeBenchBase("qv-bench");
    if (base.empty()) return 1;
    bool ok = false;
    {
        CLogInit log;
        log.Init();
        // Kept connections, as the vendor's servers keep them.
        vendorsim::VendorSimOptions sim_options;
        sim_options.keep_alive = true;
        vendorsim::VendorSim sim(sim_options);
        // The demo shop's open orders would stand in the new-order list that
        // the polling model reads page by page.
        sim.book().Clear();
        SignInAt(sim);
        if (!TrustSystemStoreAnd(sim, base)) {
            std::fprintf(report, "the system CA bundle could not be read\n");
            return 1;
        }
        UseFifoUsbPrinter(base);
        FifoPrinter usb(UsbPrinterPath(base));
        KitchenPrinter kitchen("127.0.0.2", 0);
        CPosPrinter::SetChufangPort(kitchen.Port());
        AddChufangPrinter("1700000000", "热菜", "127.0.0.2", "80", "0", "0", "", false);

        Latency kept;
        Latency fresh;
        // A dispatcher per block: the push link takes in at most 200 unknown orders a minute.
        for (int block = 0; block < 2 * kBlocks; ++block) {
            const bool keep = block % 2 == 0;
            Latency& latency = keep ? kept : fresh;
            SetTransportKeepsHandles(keep);
            RunningDispatcher dispatcher(sim);
            TimeFetches(sim, latency);
            for (int i = 0; i <= kBlockOrders; ++i) TimeOrder(sim, usb, kitchen, i > 0, latency);
        }
        SetTransportKeepsHandles(true);

        Burst pushed;
        {
            RunningDispatcher dispatcher(sim);
            pushed = RunBurst(sim, usb, kitchen, true, Clock::now() + 100ms);
        }
        Burst polled;
        int polls = 0;
        {
            RunningDispatcher dispatcher(sim);
            // The mean case: the list is looked at half a second into each second.
            const auto start = Clock::now() + 100ms;
            ListPoller poller(sim, start + 500ms);
            polled = RunBurst(sim, usb, kitchen, false, start);
            polls = poller.Polls();
        }

        std::vector<Comeback> comebacks;
        {
            RunningDispatcher dispatcher(sim);
            Latency warm;
            TimeOrder(sim, usb, kitchen, false, warm);
            std::mt19937 random(std::random_device{}());
            for (int i = 0; i < kComebacks; ++i) comebacks.push_back(RunComeback(sim, usb, kitchen, random));
        }
        StopAllMessagePush(1s);
        usb.Stop();
        kitchen.Stop();

        std::fprintf(report, "system CA bundle (%d orders and %d detail fetches each way, alternating blocks), ms:\n",
                     kBlocks * kBlockOrders, kBlocks * kBlockFetches);
        std::fprintf(report, "  %-28s %15s   %15s   %15s   %s\n", "", "detail fetch", "push→receipt", "push→ticket",
                     "all printed");
        std::fprintf(report, "  %-28s %7s %7s   %7s %7s   %7s %7s\n", "", "median", "p99", "median", "p99", "median",
                     "p99");
        PrintLatencyRow(report, "kept handles", kept);
        PrintLatencyRow(report, "a new handle per request", fresh);
        std::fprintf(report, "%d orders in 1 s, first order to last byte on both printers:\n", kBurstOrders);
        std::fprintf(report, "  pushed:                   %7.0f ms  %zu receipts, %zu tickets; each once: %s, in order: %s\n",
                     pushed.paper_ms, pushed.receipts, pushed.tickets, pushed.once ? "yes" : "NO",
                     pushed.in_order ? "yes" : "NO");
        std::fprintf(report,
                     "  list polled every second: %7.0f ms  %zu receipts, %zu tickets; each once: %s, in order: %s "
                     "(%d polls)\n",
                     polled.paper_ms, polled.receipts, polled.tickets, polled.once ? "yes" : "NO",
                     polled.in_order ? "yes" : "NO", polls);
        std::fprintf(report, "  polling / push:           %7.2f\n",
                     pushed.paper_ms > 0 ? polled.paper_ms / pushed.paper_ms : -1);
        std::fprintf(report, "kitchen printer refusing, then accepting (%d orders' tickets waiting), %d times:\n",
                     kRefusedOrders, kComebacks);
        std::vector<double> lags;
        bool comebacks_ok = true;
        for (const Comeback& comeback : comebacks) {
            std::fprintf(report, "  refused %5d ms: last ticket %6.1f ms after the accept; receipts meanwhile: %s; "
                                 "tickets once and in order: %s\n",
                         comeback.refused_ms, comeback.lag_ms, comeback.receipts_meanwhile ? "yes" : "NO",
                         comeback.tickets_once_in_order ? "yes" : "NO");
            comebacks_ok = comebacks_ok && comeback.receipts_meanwhile && comeback.tickets_once_in_order;
            lags.push_back(comeback.lag_ms);
        }
        std::fprintf(report, "  accept -> last ticket: median %.1f ms, longest %.1f ms\n", Percentile(lags, 0.5),
                     Percentile(lags, 1.0));
        ok = kept.complete && fresh.complete && pushed.once && pushed.in_order && polled.once && comebacks_ok;
    }
    if (ok) {
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
    } else {
        std::fprintf(report, "a figure is missing or wrong; the client's log is kept in %s/log\n", base.c_str());
    }
    std::fclose(report);
    return ok ? 0 : 1;
}
