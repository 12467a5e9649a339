// The receipt through a queue of a real print system: cupsd of the test's
// own, a raw queue whose device is an emulated printer on loopback.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/cups_server.h"
#include "escposview/kitchen_printer.h"
#include "print/engine/printengine_host.h"
#include "base/params.h"
#include "platform/os/cups_queue.h"
#include "print/sample_orders.h"
#include "support/log_capture.h"
#include "print/layout/cposprinter.h"
#include "print/settings/shouyinsetting.h"
#include "print/layout/testpage.h"

namespace {

using qv::escposview::Behaviour;
using qv::escposview::KitchenPrinter;
using namespace std::chrono_literals;

constexpr auto kWait = 10s;

// Two copies, which a queue job holds as one document; the fixture stores the
// same number for the tests through the engine, whose port reads the store.
LayoutSettings TwoCopies() {
    LayoutSettings layout;
    layout.receipt_copies = 2;
    return layout;
}

class CupsReceipt : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<CupsServer>();
        if (!server->Running()) GTEST_SKIP() << "cupsd could not be started: " << server->Failure();
        // The library keeps its server per thread; this thread prints.
        cupsSetServer(std::getenv("CUPS_SERVER"));
        printer = std::make_unique<KitchenPrinter>("127.0.0.7", 0);
        ASSERT_TRUE(server->Command("lpadmin -p receipt -E -v socket://127.0.0.7:" +
                                    std::to_string(printer->Port())));
        SetParam(kShouyinKindKey, kShouyinKindQueue, false);
        SetParam(kShouyinQueueKey, "receipt", false);
        SetParam("setting_printer_lianshu", "2", false);
    }
    void TearDown() override {
        SetParam(kShouyinKindKey, "", false);
        SetParam(kShouyinQueueKey, "", false);
        SetParam("setting_printer_lianshu", "1", false);
        CPosPrinter::SetQueueJobTimeouts(30s, 100ms);
        if (printer) printer->Stop();
        cupsSetServer(nullptr);
    }

    PrintOutcome Print() {
        CWaimaiOrder order = DeliveryOrder();
        return CPosPrinter().PrintShouyinJob(order, false, TwoCopies());
    }
    bool QueueEmpty() { return server->Output("lpstat -o receipt").empty(); }

    LogCapture log;
    std::unique_ptr<CupsServer> server;
    std::unique_ptr<KitchenPrinter> printer;
};

TEST_F(CupsReceipt, TheSystemsQueuesAreListedAndTheReceiptArrivesByteForByte) {
    std::string error;
    const std::vector<std::string> queues = qv::os::ListPrintQueues(&error);
    EXPECT_EQ(queues, std::vector<std::string>{"receipt"}) << error;

    const PrintOutcome outcome = Print();
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::kPrinted) << outcome.reason;
    ASSERT_TRUE(printer->WaitForJobs(1, kWait));
    EXPECT_EQ(printer->Jobs()[0].bytes, CPosPrinter().PreviewShouyin(DeliveryOrder(), TwoCopies()));
    EXPECT_TRUE(QueueEmpty());
}

// A stopped queue would keep a job out of the journal's sight: the job is
// held by the client, the state says why, and it prints once the queue runs.
TEST_F(CupsReceipt, ADisabledQueueHoldsTheJobUntilItIsEnabled) {
    ASSERT_TRUE(server->Command("cupsdisable receipt"));
    const ShouyinPrinterSetting where = GetShouyinPrinterSetting();
    const PrintOutcome held = Print();
    EXPECT_EQ(held.kind, PrintOutcome::Kind::kNotReady);
    EXPECT_EQ(held.status, "paused");
    EXPECT_FALSE(held.partial);
    EXPECT_FALSE(CPosPrinter().ShouyinReady(where));
    EXPECT_EQ(PrintShouyinTestPage(where, "58"), "打印队列已暂停，测试页未打印");
    EXPECT_TRUE(QueueEmpty());

    ASSERT_TRUE(server->Command("cupsenable receipt"));
    EXPECT_TRUE(CPosPrinter().ShouyinReady(where));
    EXPECT_EQ(Print().kind, PrintOutcome::Kind::kPrinted);
    ASSERT_TRUE(printer->WaitForJobs(1, kWait));
    EXPECT_EQ(PrintShouyinTestPage(where, "58"), "已发送");
    ASSERT_TRUE(printer->WaitForJobs(2, kWait));
    EXPECT_NE(printer->Jobs()[1].bytes.find("receipt"), std::string::npos);
}

// A printer out of paper stops taking bytes; the socket backend reports no
// paper state, so the job simply does not complete. It is taken back from the
// queue and counts as possibly begun, never as printed.
TEST_F(CupsReceipt, AJobThePrinterNeverFinishesIsTakenBackAndMarkedForAReprint) {
    printer->SetState(qv::escposview::PrinterState::kPaperOut);
    printer->SetBehaviour(Behaviour::Jam());
    CPosPrinter::SetQueueJobTimeouts(3s, 100ms);
    const PrintOutcome outcome = Print();
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::kFailed);
    EXPECT_EQ(outcome.reason, "job not completed");
    EXPECT_TRUE(outcome.partial);
    EXPECT_TRUE(QueueEmpty());
    EXPECT_EQ(log.Count("收银打印任务未完成，已取消，队列：receipt"), 1);
}

// The print service dies mid-job and comes back without its jobs: the id it
// gives the next job is ours again. That job is someone else's, and however
// it ends, ours is lost and may have printed: a reprint, marked.
TEST_F(CupsReceipt, AJobTheServiceLostIsNotTakenForTheNextJobWithItsId) {
    printer->SetBehaviour(Behaviour::Jam());
    CPosPrinter::SetQueueJobTimeouts(20s, 100ms);
    auto outcome = std::async(std::launch::async, [&] {
        cupsSetServer(std::getenv("CUPS_SERVER"));
        return Print();
    });
    ASSERT_TRUE(printer->WaitForJams(1, kWait));
    const std::string ours = server->Output("lpstat -o receipt");
    ASSERT_NE(ours.find("receipt-1 "), std::string::npos) << ours;

    server->Restart(true);
    ASSERT_TRUE(server->Running()) << server->Failure();
    KitchenPrinter another("127.0.0.7", 0);
    ASSERT_TRUE(server->Command("lpadmin -p receipt -E -v socket://127.0.0.7:" + std::to_string(another.Port())));
    ASSERT_TRUE(server->Command("echo another | lp -d receipt -o raw -t another"));
    ASSERT_TRUE(another.WaitForJobs(1, kWait));

    ASSERT_EQ(outcome.wait_for(kWait), std::future_status::ready);
    const PrintOutcome lost = outcome.get();
    EXPECT_EQ(lost.kind, PrintOutcome::Kind::kFailed);
    EXPECT_TRUE(lost.partial);
    EXPECT_EQ(lost.reason, "job lost by the print service");
    EXPECT_EQ(log.Count("收银打印任务已被打印服务丢失，队列：receipt"), 1);
    another.Stop();
}

// The print service dies while the job prints and comes back with its jobs:
// it would print ours again from the start, unmarked. The job is taken back
// and counts as possibly printed, for a reprint marked as one.
TEST_F(CupsReceipt, AJobTheServiceRestartsAfterACrashIsTakenBackForAMarkedReprint) {
    printer->SetBehaviour(Behaviour::Jam(64));
    CPosPrinter::SetQueueJobTimeouts(20s, 100ms);
    auto outcome = std::async(std::launch::async, [&] {
        cupsSetServer(std::getenv("CUPS_SERVER"));
        return Print();
    });
    ASSERT_TRUE(printer->WaitForJams(1, kWait));
    // The service tells when it began printing in whole seconds: the crash
    // comes in a later one.
    std::this_thread::sleep_for(1100ms);
    server->Restart(false);
    ASSERT_TRUE(server->Running()) << server->Failure();

    ASSERT_EQ(outcome.wait_for(kWait), std::future_status::ready);
    const PrintOutcome taken_back = outcome.get();
    EXPECT_EQ(taken_back.kind, PrintOutcome::Kind::kFailed);
    EXPECT_TRUE(taken_back.partial);
    EXPECT_EQ(taken_back.reason, "print service restarted during the job");
    EXPECT_TRUE(QueueEmpty());
}

// A start after the client died looks up the job its attempt left, by id
// and name: completed it stays printed; still waiting it is taken back whole;
// printing it is taken back as possibly begun; a job of another name is
// not ours, and is left alone.
TEST_F(CupsReceipt, AJobALostAttemptLeftIsSettledByItsIdAndName) {
    struct Case {
        const char* name;
        bool disabled;
        Behaviour behaviour;
        bool ours;
        QueuedFate fate;
        bool left_in_queue;
    };
    const Case cases[] = {
        {"completed", false, Behaviour::Normal(), true, QueuedFate::kCompleted, false},
        {"waiting", true, Behaviour::Normal(), true, QueuedFate::kNeverBegun, false},
        {"printing", false, Behaviour::Jam(64), true, QueuedFate::kMayHavePrinted, false},
        {"another job's name", true, Behaviour::Normal(), false, QueuedFate::kMayHavePrinted, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer->SetBehaviour(c.behaviour);
        if (c.disabled) {
            ASSERT_TRUE(server->Command("cupsdisable receipt"));
        }
        std::string error;
        const std::string name = std::string("order 1 ") + c.name;
        const int job =
            qv::os::SubmitRawJob("receipt", name, CPosPrinter().PreviewShouyin(DeliveryOrder(), TwoCopies()), error);
        ASSERT_GT(job, 0) << error;
        if (c.fate == QueuedFate::kCompleted) {
            ASSERT_TRUE(printer->WaitForJobs(1, kWait));
            for (int i = 0; i < 100 && !QueueEmpty(); ++i) std::this_thread::sleep_for(50ms);
        }
        if (c.behaviour.mode == Behaviour::Mode::kStopReadingAfter) {
            ASSERT_TRUE(printer->WaitForJams(1, kWait));
            // Seen printing by the service, which tells it in whole seconds.
            std::this_thread::sleep_for(1100ms);
        }
        EXPECT_EQ(CPosPrinter::SettleQueueJob("receipt", job, c.ours ? name : "order 2"), c.fate);
        EXPECT_EQ(!QueueEmpty(), c.left_in_queue);
        server->Command("cancel -a receipt");
        ASSERT_TRUE(server->Command("cupsenable receipt"));
        for (int i = 0; i < 100 && !QueueEmpty(); ++i) std::this_thread::sleep_for(50ms);
    }
}

// Receipts handed over while the one before completes: `run` orders, each
// told before it goes out and once the service took it.
struct ReceiptRun {
    explicit ReceiptRun(int count) {
        for (int i = 0; i < count; ++i) {
            orders.push_back(DeliveryOrder());
            orders.back().order_no = "2027010400" + std::to_string(i);
        }
        for (CWaimaiOrder& order : orders) pointers.push_back(&order);
    }
    std::vector<PrintOutcome> Print() {
        return CPosPrinter().PrintShouyinRun(
            "receipt", pointers, std::vector<bool>(orders.size(), false), TwoCopies(),
            [this](std::size_t item) {
                handed.push_back(item);
                return true;
            },
            [this](std::size_t item, int job, const std::string&) { jobs.emplace_back(item, job); });
    }
    std::vector<CWaimaiOrder> orders;
    std::vector<CWaimaiOrder*> pointers;
    std::vector<std::size_t> handed;
    std::vector<std::pair<std::size_t, int>> jobs;
};

TEST_F(CupsReceipt, ReceiptsHandedOverWhileTheOneBeforeCompletesComeOutOnceEachInOrder) {
    ReceiptRun run(5);
    const std::vector<PrintOutcome> outcomes = run.Print();
    ASSERT_EQ(outcomes.size(), 5u);
    for (const PrintOutcome& outcome : outcomes) EXPECT_EQ(outcome.kind, PrintOutcome::Kind::kPrinted) << outcome.reason;
    EXPECT_EQ(run.handed, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    ASSERT_EQ(run.jobs.size(), 5u);
    ASSERT_TRUE(printer->WaitForJobs(5, kWait));
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(run.jobs[i].first, i);
        EXPECT_EQ(printer->Jobs()[i].bytes, CPosPrinter().PreviewShouyin(run.orders[i], TwoCopies())) << i;
    }
    EXPECT_EQ(printer->JobCount(), 5u);
    EXPECT_TRUE(QueueEmpty());
}

// A receipt that does not complete would let the next come out before it:
// the one waiting behind it is taken back (begun, as far as anyone knows,
// once the service moved on to it), and nothing more goes out.
TEST_F(CupsReceipt, AJobThatNeverCompletesTakesBackTheOneWaitingBehindIt) {
    printer->SetBehaviour(Behaviour::Jam(64));
    CPosPrinter::SetQueueJobTimeouts(3s, 100ms);
    ReceiptRun run(4);
    const std::vector<PrintOutcome> outcomes = run.Print();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].kind, PrintOutcome::Kind::kFailed);
    EXPECT_TRUE(outcomes[0].partial);
    EXPECT_NE(outcomes[1].kind, PrintOutcome::Kind::kPrinted);
    EXPECT_EQ(outcomes[1].reason, "taken back behind an unprinted receipt");
    EXPECT_EQ(run.handed, (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(QueueEmpty());
    EXPECT_EQ(log.Count("收银打印任务已撤回，排在未打印的小票之后，队列：receipt"), 1);
}

// The service dies while one receipt prints and the next waits, and comes
// back with both: it would print the first again unmarked, and the second
// only after it. Both are taken back; neither counts as printed.
TEST_F(CupsReceipt, AServiceRestartedDuringARunTakesBackThePrintingAndTheWaitingJob) {
    printer->SetBehaviour(Behaviour::Jam(64));
    CPosPrinter::SetQueueJobTimeouts(20s, 100ms);
    ReceiptRun run(3);
    auto outcomes = std::async(std::launch::async, [&] {
        cupsSetServer(std::getenv("CUPS_SERVER"));
        return run.Print();
    });
    ASSERT_TRUE(printer->WaitForJams(1, kWait));
    // The service tells when it began printing in whole seconds: the crash
    // comes in a later one.
    std::this_thread::sleep_for(1100ms);
    server->Restart(false);
    ASSERT_TRUE(server->Running()) << server->Failure();

    ASSERT_EQ(outcomes.wait_for(kWait), std::future_status::ready);
    const std::vector<PrintOutcome> ended = outcomes.get();
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].reason, "print service restarted during the job");
    EXPECT_TRUE(ended[0].partial);
    EXPECT_NE(ended[1].kind, PrintOutcome::Kind::kPrinted);
    EXPECT_TRUE(QueueEmpty());
}

TEST_F(CupsReceipt, AQueueThatIsGoneIsAbsentAndNothingIsSent) {
    ASSERT_TRUE(server->Command("lpadmin -x receipt"));
    const PrintOutcome outcome = Print();
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::kFailed);
    EXPECT_EQ(outcome.status, "absent");
    EXPECT_EQ(log.Count("打开收银打印队列失败，队列：receipt"), 1);
    EXPECT_EQ(printer->JobCount(), 0u);
}

// The vendor's details, at once.
class SampleFetcher : public OrderFetcher {
public:
    bool Fetch(const std::string& order_id, const std::string& order_no, const std::string&,
               CWaimaiOrder& order) override {
        order = DeliveryOrder();
        order.id = order_id;
        order.order_no = order_no;
        order.order_status = "未处理";
        return true;
    }
};

// Through the print engine and its journal: the strip and the history say
// the queue is paused while the job waits, and it prints once the queue runs.
// The print engine of a start, with its journal and its threads, routing new
// orders to the receipt queue alone, "shop01" signed in; the queue starts paused.
class PausedQueueEngine {
public:
    PausedQueueEngine(CupsServer& server, const std::string& db) {
        SetParam("setting_is_new_waimai_printer", "1", false);
        SetParam("setting_is_new_waimai_chufang_printer", "0", false);
        paused = server.Command("cupsdisable receipt");
        PrintEngineHostOptions options;
        options.journal_path = db;
        options.engine.retry_first = 200ms;
        options.engine.probe_every = 100ms;
        std::filesystem::create_directories(std::filesystem::path(db).parent_path());
        m_host = std::make_unique<PrintEngineHost>(options);
        m_host->Engine().Post(ev::SignedIn{"shop01", std::make_shared<SampleFetcher>(), nullptr, nullptr});
    }
    ~PausedQueueEngine() { Stop(); }
    void Push(const std::string& order_id, const std::string& order_no) {
        m_host->Engine().Post(ev::TakenIn{"shop01", NamedOrder{order_id, order_no}, JournalSource::kPush});
    }
    PrintTargetStatus Receipt() {
        for (const PrintTargetStatus& status : m_host->Engine().Snapshot()->printers) {
            if (status.target == kShouyinTarget) return status;
        }
        return PrintTargetStatus();
    }
    std::vector<JournalEntry> History() { return m_host->Engine().Snapshot()->history; }
    void Stop() {
        if (!m_host) return;
        m_host->Quit(kWait);
        m_host.reset();
    }

    bool paused = false;

private:
    std::unique_ptr<PrintEngineHost> m_host;
};

TEST_F(CupsReceipt, TheEngineHoldsTheJobInItsJournalWhileTheQueueIsPaused) {
    PausedQueueEngine engine(*server, log.base().File("db/journal.db"));
    ASSERT_TRUE(engine.paused);
    engine.Push("9100001", DeliveryOrder().order_no);
    auto receipt = [&] { return engine.Receipt(); };
    auto eventually = [](const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) std::this_thread::sleep_for(50ms);
        return done();
    };
    EXPECT_TRUE(eventually([&] { return receipt().status == "paused"; }));
    EXPECT_EQ(receipt().waiting, 1u);
    ASSERT_EQ(engine.History().size(), 1u);
    EXPECT_EQ(engine.History()[0].state, JournalState::kWaiting);
    EXPECT_EQ(engine.History()[0].note, "paused");
    EXPECT_EQ(printer->JobCount(), 0u);

    ASSERT_TRUE(server->Command("cupsenable receipt"));
    EXPECT_TRUE(printer->WaitForJobs(1, kWait));
    EXPECT_TRUE(eventually([&] { return engine.History()[0].state == JournalState::kPrinted; }));
    EXPECT_EQ(receipt().waiting, 0u);
    engine.Stop();
    EXPECT_EQ(printer->JobCount(), 1u);
    // Laid out as the engine's port reads the settings.
    EXPECT_EQ(printer->Jobs()[0].bytes, CPosPrinter().PreviewShouyin(DeliveryOrder(), ReadLayoutSettings()));
}

// Through the print engine: orders waiting at a paused queue go out in a
// run once it runs, each printed once, in push order, and journaled printed.
TEST_F(CupsReceipt, TheEngineHandsTheQueueItsWaitingReceiptsInPushOrderOnceItRuns) {
    PausedQueueEngine engine(*server, log.base().File("db/journal.db"));
    ASSERT_TRUE(engine.paused);
    const std::vector<std::string> ids{"9100001", "9100002", "9100003", "9100004"};
    for (const std::string& id : ids) engine.Push(id, "no" + id);
    auto all_waiting = [&] {
        const std::vector<JournalEntry> history = engine.History();
        return history.size() == ids.size() && std::all_of(history.begin(), history.end(), [](const JournalEntry& e) {
                   return e.state == JournalState::kWaiting && e.note == "paused";
               });
    };
    for (int i = 0; i < 200 && !all_waiting(); ++i) std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(all_waiting());

    ASSERT_TRUE(server->Command("cupsenable receipt"));
    EXPECT_TRUE(printer->WaitForJobs(ids.size(), kWait));
    auto all_printed = [&] {
        const std::vector<JournalEntry> history = engine.History();
        return std::all_of(history.begin(), history.end(),
                           [](const JournalEntry& e) { return e.state == JournalState::kPrinted; });
    };
    for (int i = 0; i < 200 && !all_printed(); ++i) std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(all_printed());
    engine.Stop();
    ASSERT_EQ(printer->JobCount(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        CWaimaiOrder order = DeliveryOrder();
        order.id = ids[i];
        order.order_no = "no" + ids[i];
        EXPECT_EQ(printer->Jobs()[i].bytes, CPosPrinter().PreviewShouyin(order, ReadLayoutSettings())) << i;
    }
}

}  // namespace
