// Soak: a shop's 8-hour day compressed into a given number of minutes (20 by
// default) against vendor-sim and escpos-view. The dispatcher runs with
// production intervals; 500 orders are pushed evenly over the run, the push
// link is dropped every 40 minutes of shop time, the kitchen printer refuses
// connections for 5 minutes of shop time every 2 hours and runs out of paper
// once, and the cashier clicks through the order lists every few seconds.
// Resident memory, threads, open files and disk use are printed at the
// start (after the first order), half-way and at the end, side by side.
// vendor-sim and the printer emulators run in this process; the sim's
// records are cleared as it goes, the printers keep every job (about 2 KiB
// each), so the memory figures hold theirs too.
// Usage: soak [MINUTES]
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "print/engine/printengine_host.h"
#include "base/appconfig.h"
#include "escposview/fifo_printer.h"
#include "escposview/kitchen_printer.h"
#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "api/cquorvinhttpclient.h"
#include "base/params.h"
#include "platform/os/paths.h"
#include "platform/os/usb_printer.h"
#include "print/layout/cposprinter.h"
#include "support/bench_world.h"
#include "vendorsim/vendor_sim.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kOrders = 500;
constexpr double kShopMinutes = 8 * 60;

struct Sample {
    long rss_kib = 0;
    int threads = 0;
    int open_files = 0;
    std::uintmax_t disk_bytes = 0;
};

int CountEntries(const char* dir) {
    int count = 0;
    if (DIR* d = opendir(dir)) {
        while (dirent* entry = readdir(d)) {
            if (entry->d_name[0] != '.') ++count;
        }
        closedir(d);
    }
    return count;
}

std::uintmax_t DiskBytes(const std::string& dir) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        struct stat st {};
        if (entry.is_regular_file() && stat(entry.path().c_str(), &st) == 0) {
            total += static_cast<std::uintmax_t>(st.st_blocks) * 512;
        }
    }
    return total;
}

Sample Measure(const std::string& base) {
    Sample sample;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) sample.rss_kib = std::atol(line.c_str() + 6);
    }
    sample.threads = CountEntries("/proc/self/task");
    sample.open_files = CountEntries("/proc/self/fd");
    sample.disk_bytes = DiskBytes(base + "/db") + DiskBytes(base + "/log");
    return sample;
}

std::string NewOrderText(const std::string& id, const std::string& order_no) {
    return R"({"msg_type":1,"waimai_order_id":")" + id + R"(","waimai_order_no":")" + order_no + R"("})";
}

}  // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 20;
    std::FILE* report = OpenBenchReport();
    if (!report) return 1;

    const std::string base = MakeBenchBase("qv-soak");
    if (base.empty()) return 1;
    {
        CLogInit log;
        log.Init();
        vendorsim::VendorSim sim;
        SignInAt(sim);
        SetParam("setting_is_new_waimai_voice", "0", false);
        UseFifoUsbPrinter(base);
        qv::escposview::FifoPrinter usb(UsbPrinterPath(base));
        qv::escposview::KitchenPrinter kitchen("127.0.0.2", 0);
        CPosPrinter::SetChufangPort(kitchen.Port());
        AddChufangPrinter("1700000000", "热菜", "127.0.0.2", "80", "0", "0", "", false);

        auto freed = std::make_shared<std::promise<void>>();
        std::future<void> freed_future = freed->get_future();
        PrintEngineHost engine;
        MessagePushOptions options;
        options.on_freed = [freed] { freed->set_value(); };
        options.engine = &engine.Engine();
        auto* push = new CMessagePush(std::move(options));
        push->Start();
        sim.push().WaitForClients(1, 10s);

        const auto shop_minute = std::chrono::duration<double>(minutes * 60 / kShopMinutes);
        const Clock::time_point start = Clock::now();
        auto shop_time = [&] { return std::chrono::duration<double>(Clock::now() - start) / shop_minute; };
        const char* const lists[] = {"/waimaiorder/getopenlist", "/waimaiorder/getconfirmedlist",
                                     "/waimaiorder/getdeliverylist"};
        Sample first;
        Sample middle;
        bool middle_taken = false;
        int pushed = 0;
        int clicks = 0;
        int drops = 0;
        int printer_faults = 0;
        double next_drop = 40;
        double next_fault = 120;
        bool refusing = false;
        double refusing_until = 0;
        bool paper_out_done = false;
        while (shop_time() < kShopMinutes) {
            const double now = shop_time();
            while (pushed < kOrders && now >= pushed * kShopMinutes / kOrders) {
                const vendorsim::Order order = sim.book().CreateNewOrder();
                sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
                if (++pushed == 1) {
                    usb.WaitForJobs(1, 30s);
                    first = Measure(base);
                }
            }
            if (!middle_taken && now >= kShopMinutes / 2) {
                middle = Measure(base);
                middle_taken = true;
            }
            if (now >= next_drop) {
                sim.push().DropConnections();
                ++drops;
                next_drop += 40;
            }
            if (!refusing && now >= next_fault) {
                kitchen.SetAccepting(false);
                refusing = true;
                refusing_until = now + 5;
                next_fault += 120;
                ++printer_faults;
            }
            if (refusing && now >= refusing_until) {
                kitchen.SetAccepting(true);
                refusing = false;
            }
            if (!paper_out_done && now >= 300) {
                kitchen.SetState(qv::escposview::PrinterState::kPaperOut);
                paper_out_done = true;
                ++printer_faults;
            }
            if (paper_out_done && now >= 310) kitchen.SetState(qv::escposview::PrinterState::kOnline);
            // A cashier's click on a list.
            std::map<std::string, std::string> params{{"page", "1"}};
            std::string response;
            CQuorvinHttpClient::RequestOld(lists[clicks++ % 3], params, response);
            // vendor-sim records every request and frame it saw; forgotten here,
            // so that what grows is the client's.
            if (clicks % 100 == 0) {
                sim.requests().Clear();
                sim.push().ClearFrames();
            }
            std::this_thread::sleep_for(500ms);
        }
        if (refusing) kitchen.SetAccepting(true);
        // Let the last jobs print.
        usb.WaitForJobs(static_cast<std::size_t>(pushed), 20s);
        const Sample last = Measure(base);
        std::fprintf(report, "soak: %.0f min for an 8 h day: %d orders, %d list clicks, %d push drops, %d printer faults\n",
                     minutes, pushed, clicks, drops, printer_faults);
        std::fprintf(report, "receipts printed %zu, kitchen tickets printed %zu\n", usb.JobCount(), kitchen.JobCount());
        std::fprintf(report, "%-20s %12s %12s %12s\n", "", "start", "middle", "end");
        std::fprintf(report, "%-20s %12ld %12ld %12ld\n", "resident KiB", first.rss_kib, middle.rss_kib, last.rss_kib);
        std::fprintf(report, "%-20s %12d %12d %12d\n", "threads", first.threads, middle.threads, last.threads);
        std::fprintf(report, "%-20s %12d %12d %12d\n", "open files", first.open_files, middle.open_files,
                     last.open_files);
        std::fprintf(report, "%-20s %12.1f %12.1f %12.1f\n", "db+log MiB", first.disk_bytes / 1048576.0,
                     middle.disk_bytes / 1048576.0, last.disk_bytes / 1048576.0);
        std::fflush(report);
        push->Stop();
        freed_future.wait_for(10s);
        sim.Stop();
    }
    std::filesystem::remove_all(base);
    return 0;
}
