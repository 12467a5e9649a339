// The print engine from push to paper against vendor-sim and escpos-view,
// with the receipt printer on a FIFO and KITCHENS kitchen printers on
// loopback: push -> last receipt byte and push -> last ticket byte (the
// last of all kitchens) of orders pushed one at a time; with --flood, RATE
// orders a second for SECONDS seconds, the push link's flood bound lifted,
// push -> paper (receipt and ticket both out) of each order. The measured
// stretch is framed by mkdir calls on /tmp/qv-engine-mark-begin and -end, so
// that bench/engine_paper.sh counts the syncs inside it with strace.
// Usage: engine_paper KITCHENS [--flood RATE SECONDS]
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/cwaimaiorder.h"
#include "base/loginit.h"
#include "base/params.h"
#include "escposview/fifo_printer.h"
#include "escposview/kitchen_printer.h"
#include "print/layout/cposprinter.h"
#include "print/settings/chufangprinter.h"
#include "push/cmessagepush_registry.h"
#include "support/bench_figures.h"
#include "support/bench_world.h"
#include "support/burst_orders.h"
#include "vendorsim/vendor_sim.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The warm-up order comes on top of these, so a complete run leaves 51 jobs on each printer.
constexpr int kLatencyOrders = 50;

// The directory is removed again at once, so the next mkdir of the same name can succeed. Results
// are ignored, because the system call shows up in the trace whether or not it succeeds.
void Mark(const char* what) {
    const std::string path = std::string("/tmp/qv-engine-mark-") + what;
    mkdir(path.c_str(), 0700);
    rmdir(path.c_str());
}

// When each marker came out on a printer: the end of the job that carried
// it, noted on a thread of its own as the jobs come (the FIFO may join
// receipts written back to back into one job).
template <typename Printer>
class MarkerTimes {
public:
    // The thread starts inside the constructor and keeps a reference to the printer, so the
    // printer must outlive this object. The first jobs_before jobs are skipped as printed earlier.
    MarkerTimes(const Printer& printer, std::size_t jobs_before, std::size_t count, Clock::time_point deadline)
        : m_thread([this, &printer, jobs_before, count, deadline] {
              std::size_t jobs_read = jobs_before;
              std::size_t markers = 0;
              while (markers < count) {
                  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                  // Waits for one job more than has been read. Once the deadline has passed the
                  // thread gives up, and markers not seen by then are simply absent from the map.
                  if (left <= 0ms || !printer.WaitForJobs(jobs_read + 1, left)) return;
                  // Taken before the jobs are copied and searched, so that work does not count as
                  // printing time. Jobs that arrived together share this time.
                  const auto now = Clock::now();
                  const std::vector<qv::escposview::Job> jobs = printer.Jobs();
                  std::lock_guard<std::mutex> lock(m_mutex);
                  // Catches up with the whole snapshot: with 1 job read and 4 present it reads
                  // jobs 1, 2 and 3, and the next wait is for a fifth.
                  for (; jobs_read < jobs.size(); ++jobs_read) {
                      std::vector<int> found;
                      AppendMarkers(jobs[jobs_read], found);
                      for (int marker : found) {
                          // emplace leaves an existing entry alone, so a marker keeps the first
                          // time it was seen.
                          m_at.emplace(marker, now);
                          ++markers;
                      }
                  }
              }
          }) {}
    // Covers the path where Join was not called; destroying a std::thread that is still joinable
    // would end the process.
    ~MarkerTimes() {
        if (m_thread.joinable()) m_thread.join();
    }
    // Blocks until every marker has come or the deadline has passed. The map needs no lock here,
    // since its only writer has ended. Call it once: a second join on the same thread throws.
    std::map<int, Clock::time_point> Join() {
        m_thread.join();
        return m_at;
    }

private:
    std::mutex m_mutex;
    std::map<int, Clock::time_point> m_at;
    // Declared last so that the mutex and the map are constructed before the thread that uses them
    // starts.
    std::thread m_thread;
};

struct Printers {
    std::unique_ptr<qv::escposview::FifoPrinter> usb;
    std::vector<std::unique_ptr<qv::escposview::KitchenPrinter>> kitchens;
};

// The wait applies to each kitchen in turn, not to the whole call: 3 kitchens at 30 s may take up
// to 90 s. With 0 ms it only checks what is already there.
bool AllKitchensHave(const Printers& printers, std::size_t count, std::chrono::milliseconds wait) {
    for (const auto& kitchen : printers.kitchens) {
        if (!kitchen->WaitForJobs(count, wait)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 5 && std::strcmp(argv[2], "--flood") == 0)) {
        std::fprintf(stderr, "usage: %s KITCHENS [--flood RATE SECONDS]\n", argv[0]);
        return 2;
    }
    const int kitchen_count = std::atoi(argv[1]);
    const bool flood = argc == 5;
    const int rate = flood ? std::atoi(argv[3]) : 0;
    const int seconds = flood ? std::atoi(argv[4]) : 0;
    std::FILE* report = OpenBenchReport();
    if (!report || kitchen_count < 1 || kitchen_count > 50) return 1;
    const std::string base = MakeBenchBase("qv-engine-paper");
    if (base.empty()) return 1;
    bool ok = false;
    {
        CLogInit log;
        log.Init();
        vendorsim::VendorSimOptions sim_options;
        sim_options.keep_alive = true;
        vendorsim::VendorSim sim(sim_options);
        SignInAt(sim);

        Printers printers;
        UseFifoUsbPrinter(base);
        printers.usb = std::make_unique<qv::escposview::FifoPrinter>(UsbPrinterPath(base));
        // Every kitchen printer on the same port, each at an address of its own.
        std::uint16_t port = 0;
        // The first printer asks for port 0 and so gets a free one; the later ones are given that
        // same number, because SetChufangPort takes a single port for all of them.
        for (int i = 0; i < kitchen_count; ++i) {
            const std::string ip = "127.0.36." + std::to_string(2 + i);
            printers.kitchens.push_back(std::make_unique<qv::escposview::KitchenPrinter>(ip, port));
            port = printers.kitchens.back()->Port();
            AddChufangPrinter(std::to_string(1700000000 + i), "档口" + std::to_string(i + 1), ip, "80", "0", "0", "",
                              false);
        }
        CPosPrinter::SetChufangPort(port);

        // Created once the printers and the port are set, so that the first order already finds
        // them.
        auto dispatcher = std::make_unique<RunningDispatcher>(sim, std::string(), flood ? 1000000 : 0);
        std::size_t printed = 0;
        {
            // One order goes through before the begin mark, which keeps first-use costs out of the
            // figures.
            const vendorsim::Order order = sim.book().CreateNewOrder();
            ++printed;
            sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
            printers.usb->WaitForJobs(printed, 30s);
            AllKitchensHave(printers, printed, 30s);
        }
        if (!flood) {
            std::vector<double> receipt_ms;
            std::vector<double> ticket_ms;
            Mark("begin");
            for (int i = 0; i < kLatencyOrders; ++i) {
                const vendorsim::Order order = sim.book().CreateNewOrder();
                ++printed;
                // The waiters run on threads of their own, started before the push. A deferred
                // future would not start waiting until get(), and would note its time too late.
                auto receipt_done = std::async(std::launch::async, [&printers, printed] {
                    printers.usb->WaitForJobs(printed, 30s);
                    return Clock::now();
                });
                std::vector<std::future<Clock::time_point>> tickets_done;
                for (const auto& kitchen : printers.kitchens) {
                    tickets_done.push_back(std::async(std::launch::async, [&kitchen, printed] {
                        kitchen->WaitForJobs(printed, 30s);
                        return Clock::now();
                    }));
                }
                const auto start = Clock::now();
                sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
                // The time was noted in the waiter, so the order of the get() calls does not
                // change it. A receipt that never comes shows as about 30000 ms.
                receipt_ms.push_back(Ms(receipt_done.get() - start));
                Clock::time_point last = start;
                // Kitchens done after 12, 15 and 11 ms give 15 ms. Collecting all of them also
                // holds back the next order until this one is out or has timed out.
                for (auto& done : tickets_done) last = std::max(last, done.get());
                ticket_ms.push_back(Ms(last - start));
            }
            // The confirmations of the last orders are part of what they cost.
            std::this_thread::sleep_for(1s);
            Mark("end");
            const bool complete = printers.usb->JobCount() == printed && AllKitchensHave(printers, printed, 0ms);
            ok = complete;
            std::fprintf(report,
                         "%d kitchen printers, %d orders one at a time: push to last receipt byte median %.1f ms, "
                         "p99 %.1f ms; to last ticket byte median %.1f ms, p99 %.1f ms; all printed: %s\n",
                         kitchen_count, kLatencyOrders, Percentile(receipt_ms, 0.5), Percentile(receipt_ms, 0.99),
                         Percentile(ticket_ms, 0.5), Percentile(ticket_ms, 0.99), complete ? "yes" : "NO");
        } else {
            const int count = rate * seconds;
            // Orders are made before the clock starts. Numbering from 0 makes marker i belong to
            // orders[i], which the lookups below rely on.
            const std::vector<vendorsim::Order> orders = PutMarkedOrders(sim, 0, count);
            const auto deadline = Clock::now() + std::chrono::seconds(seconds) + 120s;
            const std::size_t receipts_before = printers.usb->JobCount();
            const std::size_t tickets_before = printers.kitchens[0]->JobCount();
            MarkerTimes<qv::escposview::FifoPrinter> receipt_times(*printers.usb, receipts_before, count, deadline);
            // Only the first kitchen is timed in a flood, however many are set up.
            MarkerTimes<qv::escposview::KitchenPrinter> ticket_times(*printers.kitchens[0], tickets_before, count,
                                                                     deadline);
            std::vector<Clock::time_point> pushed_at(count);
            Mark("begin");
            const auto start = Clock::now();
            for (int i = 0; i < count; ++i) {
                // Each push has a fixed place on the schedule, so a late one does not delay the
                // rest: at 20 a second, order 3 is due 150 ms after the start. Multiplying before
                // dividing keeps rounding from adding up.
                std::this_thread::sleep_until(start + i * 1000000us / rate);
                pushed_at[i] = Clock::now();
                sim.push().PushText(NewOrderText(orders[i].Text("id"), orders[i].Text("order_no")));
            }
            const double pushed_in = Ms(Clock::now() - start);
            const auto receipts = receipt_times.Join();
            const auto tickets = ticket_times.Join();
            Mark("end");
            std::vector<double> paper_ms;
            int missing = 0;
            for (int i = 0; i < count; ++i) {
                const auto receipt = receipts.find(i);
                const auto ticket = tickets.find(i);
                // An order lacking either paper counts once as missing and gives no figure, so the
                // percentiles cover complete orders only.
                if (receipt == receipts.end() || ticket == tickets.end()) {
                    ++missing;
                    continue;
                }
                paper_ms.push_back(Ms(std::max(receipt->second, ticket->second) - pushed_at[i]));
            }
            ok = missing == 0;
            std::fprintf(report,
                         "flood: %d orders at %d/s pushed in %.0f ms, %d kitchen printer(s): push to paper median "
                         "%.1f ms, p99 %.1f ms, max %.1f ms; not on both printers: %d\n",
                         count, rate, pushed_in, kitchen_count, Percentile(paper_ms, 0.5),
                         Percentile(paper_ms, 0.99), Percentile(paper_ms, 1.0), missing);
        }
        // The dispatcher goes first, while the printers and the server it uses still exist.
        dispatcher.reset();
        StopAllMessagePush(1s);
        printers.usb->Stop();
        for (auto& kitchen : printers.kitchens) kitchen->Stop();
    }
    std::error_code ec;
    // The error_code form does not throw, so a failed clean-up leaves the exit status to the
    // measurement.
    std::filesystem::remove_all(base, ec);
    std::fclose(report);
    return ok ? 0 : 1;
}
