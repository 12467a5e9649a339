// Disk the client uses after a month of a busy shop: 30 days of 500 orders,
// each printed on the receipt printer and one kitchen printer.
// First a real dispatcher takes 100 pushed orders from vendor-sim (confirm,
// fetch, receipt, ticket) to learn what an order writes to the log. Then the
// month is written: the print journal as the engine writes it (two jobs and a
// pending confirmation per order, pruned once a day as a running client
// does, by the wall clock of each day) and that many orders' log lines
// through the real logger with its default limits. Prints db/ and log/ sizes
// as the month goes on.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
#include "print/journal/printjournal.h"
#include "support/bench_world.h"
#include "vendorsim/vendor_sim.h"

namespace {

using namespace std::chrono_literals;

constexpr int kDays = 30;
constexpr int kOrdersPerDay = 500;
constexpr int kSampleOrders = 100;
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
// As the print spool keeps finished entries.
constexpr std::int64_t kKeepMs = 7 * kDayMs;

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

double Mib(std::uintmax_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

std::string NewOrderText(const std::string& id, const std::string& order_no) {
    return R"({"msg_type":1,"waimai_order_id":")" + id + R"(","waimai_order_no":")" + order_no + R"("})";
}

// The messages of the log lines the dispatcher wrote for kSampleOrders orders.
std::vector<std::string> SampleOrderLog(const std::string& base) {
    const std::string log_path = base + "/log/pos.log";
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
    PrintEngineHostOptions engine_options;
    engine_options.journal_path = base + "/sample.db";
    PrintEngineHost engine(engine_options);
    MessagePushOptions options;
    options.on_freed = [freed] { freed->set_value(); };
    options.engine = &engine.Engine();
    auto* push = new CMessagePush(std::move(options));
    push->Start();
    sim.push().WaitForClients(1, 10s);
    std::this_thread::sleep_for(500ms);  // the first connect's recovery fetch
    const std::uintmax_t start = std::filesystem::file_size(log_path);
    for (int i = 1; i <= kSampleOrders; ++i) {
        const vendorsim::Order order = sim.book().CreateNewOrder();
        sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
        usb.WaitForJobs(static_cast<std::size_t>(i), 30s);
        kitchen.WaitForJobs(static_cast<std::size_t>(i), 30s);
    }
    std::this_thread::sleep_for(500ms);  // the last confirmation's lines
    push->Stop();
    freed_future.wait_for(10s);
    sim.Stop();

    std::ifstream log(log_path);
    log.seekg(static_cast<std::streamoff>(start));
    std::vector<std::string> messages;
    std::string line;
    while (std::getline(log, line)) {
        // "date time[INFO] - message [file:line]"
        const std::size_t from = line.find("] - ");
        const std::size_t to = line.rfind(" [");
        if (from != std::string::npos && to != std::string::npos && to > from) {
            messages.push_back(line.substr(from + 4, to - from - 4));
        }
    }
    return messages;
}

}  // namespace

int main() {
    const std::string base = MakeBenchBase("qv-disk");
    if (base.empty()) return 1;
    std::FILE* report = OpenBenchReport();
    if (!report) return 1;
    std::vector<std::string> sample;
    {
        CLogInit log;
        log.Init();
        sample = SampleOrderLog(base);
    }
    std::filesystem::remove_all(base + "/log");
    std::filesystem::remove(base + "/sample.db");
    std::filesystem::remove(base + "/sample.db-wal");
    std::filesystem::remove(base + "/sample.db-shm");
    {
        CLogInit log;
        log.Init();  // the default limits
        std::uintmax_t sample_bytes = 0;
        for (const std::string& message : sample) sample_bytes += message.size() + 60;
        std::fprintf(report, "log per order, measured on %d pushed orders: %zu lines, about %.0f bytes\n", kSampleOrders,
                    sample.size() / kSampleOrders, static_cast<double>(sample_bytes) / kSampleOrders);

        CPrintJournal journal(base + "/db/pos.db");
        const std::int64_t month_start = 1767225600000LL;  // 2026-01-01 00:00 UTC
        if (!journal.Open(month_start, kKeepMs)) return 1;
        std::fprintf(report, "%4s %10s %10s %10s\n", "day", "db/ MiB", "log/ MiB", "total MiB");
        std::uintmax_t peak = 0;
        long long order_number = 0;
        for (int day = 1; day <= kDays; ++day) {
            const std::int64_t day_start = month_start + (day - 1) * kDayMs;
            // Opening hours 10:00 to 22:00.
            for (int i = 0; i < kOrdersPerDay; ++i) {
                const std::int64_t at = day_start + 10 * 3600 * 1000LL + i * (12 * 3600 * 1000LL / kOrdersPerDay);
                const std::string id = std::to_string(1000000 + ++order_number);
                const std::string no = "2026" + std::to_string(order_number);
                JournalEntry receipt;
                receipt.order_id = id;
                receipt.order_no = no;
                receipt.target = "shouyin";
                receipt.created_ms = at;
                receipt.account = vendorsim::kDefaultUsername;
                JournalEntry ticket = receipt;
                ticket.target = "chufang:1700000000";
                const PendingConfirmation confirmation{id, no, vendorsim::kDefaultUsername, at};
                const std::vector<std::int64_t> ids = journal.AddAll({receipt, ticket}, at, &confirmation);
                journal.ConfirmationDone(id);
                for (const std::int64_t job : ids) {
                    journal.SetState(job, JournalState::kPrinting, true, "", at + 500);
                    journal.SetState(job, JournalState::kPrinted, false, "", at + 1500);
                }
                if (i % kSampleOrders == 0) {
                    for (const std::string& message : sample) LOG_INFO(message);
                }
            }
            // Once a day, as a running client does.
            journal.Prune(day_start + kDayMs, kKeepMs);
            const std::uintmax_t db = DiskBytes(base + "/db");
            const std::uintmax_t logs = DiskBytes(base + "/log");
            peak = std::max(peak, db + logs);
            if (day == 1 || day == 7 || day == 8 || day % 5 == 0) {
                std::fprintf(report, "%4d %10.1f %10.1f %10.1f\n", day, Mib(db), Mib(logs), Mib(db + logs));
                std::fflush(report);
            }
        }
        std::fprintf(report, "peak %.1f MiB; the log is capped at %d files of %ld MiB\n", Mib(peak), LogLimits().files,
                    LogLimits().file_bytes >> 20);
    }
    std::filesystem::remove_all(base);
    return 0;
}
