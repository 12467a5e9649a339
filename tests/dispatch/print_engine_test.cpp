// The print engine against fake printers, a fake vendor and fake time, over
// the real journal: who may end a job, what a start resumes, and what an
// intake takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

#include <unistd.h>

#include "print/engine/cprintspool.h"
#include "print/engine/orderstatusgate.h"
#include "base/params.h"
#include "print_engine_fakes.h"
#include "support/log_capture.h"
#include "print/journal/printjournal.h"

using namespace std::chrono_literals;

namespace {

constexpr char kKitchen[] = "chufang:17";
constexpr std::int64_t kMinuteMs = 60 * 1000;

// True once the thread sleeps (on a lock or a wait) or has ended: it goes on
// only when another thread lets it.
bool Asleep(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t name_end = text.rfind(')');
    return name_end == std::string::npos || (name_end + 2 < text.size() && text[name_end + 2] == 'S');
}

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds within = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class PrintEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const ChufangPrinter& printer : GetChufangPrinterList()) DeleteChufangPrinter(printer.date);
        Route(true, false);
    }
    void TearDown() override { StopEngine(); }

    // Which printers a new order goes to: the receipt printer, one kitchen printer.
    void Route(bool receipt, bool kitchen) {
        SetParam("setting_is_new_waimai_printer", receipt ? "1" : "0", false);
        SetParam("setting_is_new_waimai_chufang_printer", kitchen ? "1" : "0", false);
        if (kitchen && GetChufangPrinterList().empty()) {
            AddChufangPrinter("17", "热菜", "127.0.0.2", "58", "0", "0", "", false);
        }
    }

    void StartEngine(const std::string& account = "shop01") {
        MakeEngine(account);
        spool->Open();
        RunWorkers();
    }
    void MakeEngine(const std::string& account = "shop01") {
        PrintSpoolOptions options;
        options.account = account;
        options.clock = clock;
        options.ports = ports;
        options.fetcher = fetcher;
        options.store = journal = std::make_shared<CPrintJournal>(DbPath());
        options.process = process;
        options.journal_lost = journal_lost;
        spool = std::make_unique<CPrintSpool>(options);
    }
    // Each worker keeps the engine it was started for: a test may hand
    // `spool` to a later sign-in before a worker has even begun.
    void RunWorkers() {
        CPrintSpool* engine = spool.get();
        workers.emplace_back([engine] { engine->RunFetcher(); });
        workers.emplace_back([engine] { engine->RunShouyinLane(); });
        workers.emplace_back([engine] { engine->RunKitchenLanes(); });
    }
    void StopEngine() {
        if (!spool) return;
        ports->Release();
        spool->Stop(true);
        for (std::thread& worker : workers) worker.join();
        workers.clear();
        spool.reset();
        journal.reset();
    }
    // A fresh engine whose printers fail as `failure` says, with one order
    // submitted, stepped by hand through its first attempt.
    void FailFirstAttempt(FakePorts::Behaviour failure, const std::string& order_id) {
        ports = std::make_shared<FakePorts>();
        ports->SetBehaviour(std::move(failure));
        MakeEngine();
        spool->Open();
        ASSERT_TRUE(spool->Submit(order_id, "1", JournalSource::kPush));
        StepUntilQuiet();
        ASSERT_EQ(ports->Attempts().size(), 1u);
    }
    // Steps the fetcher and every lane by hand until none has work due now.
    void StepUntilQuiet() {
        for (bool worked = true; worked;) {
            CPrintSpool::TimePoint wake;
            worked = spool->FetchStep(wake);
            for (const std::string& target : spool->LaneTargets()) worked = spool->LaneStep(target, wake) || worked;
        }
    }
    void AdvanceClock(std::chrono::milliseconds by) {
        clock->Advance(by);
        spool->Wake();
    }

    // Each lane takes its jobs in push order: once an order pushed after the
    // ones under test is on every routed printer, whatever the engine would
    // still have done with those is done. Returns the printed attempts
    // without the drain order's.
    std::vector<FakePorts::Attempt> PrintedAfterDrain() {
        const std::string id = "drain" + std::to_string(++drains);
        const std::size_t targets = ports->Routes().size();
        EXPECT_TRUE(spool->Submit(id, id, JournalSource::kPush));
        std::vector<FakePorts::Attempt> others;
        const bool drained = Eventually([&] {
            others.clear();
            std::size_t done = 0;
            for (const FakePorts::Attempt& attempt : ports->Printed()) {
                if (attempt.order_id == id) {
                    ++done;
                } else {
                    others.push_back(attempt);
                }
            }
            return done == targets;
        });
        EXPECT_TRUE(drained) << "the drain order never reached every printer";
        return others;
    }

    // A sign-in without a journal, stopped while its lane attempts order O1
    // on the receipt printer; the attempt goes on until `ports` is released.
    struct SignedOutMidAttempt {
        std::shared_ptr<FakePorts> ports;
        std::unique_ptr<CPrintSpool> spool;
        std::vector<std::thread> workers;
    };
    void SignOutMidAttemptWithoutJournal(SignedOutMidAttempt& first) {
        std::filesystem::create_directories(std::filesystem::path(DbPath()).parent_path());
        std::ofstream(DbPath(), std::ios::binary) << std::string(4096, 'x');
        first.ports = ports;
        first.ports->Hold();
        first.ports->SetBehaviour(&FakePorts::Offline);
        StartEngine();
        ASSERT_FALSE(spool->JournalUsable());
        spool->Submit("O1", "1", JournalSource::kPush);
        ASSERT_TRUE(first.ports->WaitForAttempts(1));
        first.spool = std::move(spool);
        first.workers = std::move(workers);
        first.spool->Stop(true);
    }

    std::string DbPath() const { return log.base().File("db/pos.db"); }
    JournalEntry Entry(const std::string& order_id, const std::string& target = "shouyin") {
        for (const JournalEntry& entry : journal->Recent(1000)) {
            if (entry.order_id == order_id && entry.target == target) return entry;
        }
        return JournalEntry();
    }
    bool Ends(const std::string& order_id, JournalState state, const std::string& note,
              const std::string& target = "shouyin") {
        return Eventually([&] {
            const JournalEntry entry = Entry(order_id, target);
            return entry.state == state && entry.note == note;
        });
    }

    LogCapture log;
    // The start found the database damaged and its journal gone.
    bool journal_lost = false;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakePorts> ports = std::make_shared<FakePorts>();
    std::shared_ptr<FakeFetcher> fetcher = std::make_shared<FakeFetcher>();
    // One process's engines share what their lanes attempt and what they took in.
    std::shared_ptr<PrintProcessState> process = std::make_shared<PrintProcessState>();
    std::shared_ptr<CPrintJournal> journal;
    std::unique_ptr<CPrintSpool> spool;
    std::vector<std::thread> workers;
    int drains = 0;
};

TEST_F(PrintEngineTest, AnAbandonDuringAnAttemptTakesEffectWhenTheAttemptEnds) {
    struct Case {
        const char* name;
        FakePorts::Behaviour attempt;
        JournalState state;
        const char* note;
    };
    const Case cases[] = {
        {"the attempt printed", &FakePorts::Prints, JournalState::kPrinted, ""},
        {"the attempt failed", &FakePorts::Offline, JournalState::kFailed, kFailAbandoned},
    };
    StartEngine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = std::string("A") + c.name;
        ports->Hold();
        ports->SetBehaviour(c.attempt);
        const std::size_t before = ports->Attempts().size();
        ASSERT_TRUE(spool->Submit(id, "1", JournalSource::kPush));
        ASSERT_TRUE(ports->WaitForAttempts(before + 1));
        EXPECT_TRUE(spool->Abandon(Entry(id).id));
        ports->Release();
        EXPECT_TRUE(Ends(id, c.state, c.note));
        // Nothing comes out after the cashier gave it up, however long it waits.
        ports->SetBehaviour(&FakePorts::Prints);
        AdvanceClock(10min);
        PrintedAfterDrain();
        const std::vector<FakePorts::Attempt> attempts = ports->Attempts();
        EXPECT_EQ(std::count_if(attempts.begin(), attempts.end(),
                                [&](const FakePorts::Attempt& attempt) { return attempt.order_id == id; }),
                  1);
    }
}

TEST_F(PrintEngineTest, AStartResumesOnlyThisAccountsJobsYoungerThanTheGiveUpCountedFromTheJournal) {
    const std::int64_t now = clock->WallMs();
    {
        CPrintJournal earlier(DbPath());
        ASSERT_TRUE(earlier.Open(now, 7 * 24 * 60 * kMinuteMs));
        earlier.Add("young", "1", "shouyin", JournalSource::kPush, now - 10 * kMinuteMs, "shop01");
        earlier.Add("old", "2", "shouyin", JournalSource::kPush, now - 31 * kMinuteMs, "shop01");
        earlier.Add("other", "3", "shouyin", JournalSource::kPush, now - 5 * kMinuteMs, "shop02");
        const std::int64_t cut = earlier.Add("cut", "4", "shouyin", JournalSource::kPush, now - 5 * kMinuteMs, "shop01");
        earlier.SetState(cut, JournalState::kPrinting, true, "", now - 5 * kMinuteMs);
        const std::int64_t marked =
            earlier.Add("marked", "5", "shouyin", JournalSource::kPush, now - 5 * kMinuteMs, "shop01");
        earlier.MarkReprint(marked, now - 5 * kMinuteMs);
    }
    StartEngine("shop01");
    ASSERT_TRUE(ports->WaitForAttempts(3));
    EXPECT_TRUE(Ends("young", JournalState::kPrinted, ""));
    EXPECT_TRUE(Ends("old", JournalState::kFailed, kFailGaveUp));
    std::map<std::string, bool> printed;
    for (const FakePorts::Attempt& attempt : ports->Printed()) printed[attempt.order_id] = attempt.reprint;
    const std::map<std::string, bool> expected{{"young", false}, {"cut", true}, {"marked", true}};
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(Entry("other").state, JournalState::kWaiting) << "left for its own account";
    for (const std::string& account : fetcher->Accounts()) EXPECT_EQ(account, "shop01");

    // What remains young is resumed by a start that comes late enough: it
    // gives the job up instead of printing it.
    StopEngine();
    clock->Advance(31min);
    StartEngine("shop02");
    EXPECT_TRUE(Ends("other", JournalState::kFailed, kFailGaveUp));
    EXPECT_EQ(ports->Printed().size(), 3u);
}

// A receipt handed to a print queue is journaled with the queue's job as
// soon as the service took it. A start that finds the attempt cut short asks
// the service about that job by id and name: completed, it is printed and
// not printed again; never begun, it prints as it was; otherwise it prints
// again marked. A cut attempt without a queue job prints marked, unasked.
TEST_F(PrintEngineTest, AStartAsksThePrintQueueAboutTheJobAnAttemptLeft) {
    {
        StartEngine("shop01");
        ports->QueueJobsFrom(41);
        ASSERT_TRUE(spool->Submit("handed", "1", JournalSource::kPush));
        EXPECT_TRUE(Ends("handed", JournalState::kPrinted, ""));
        EXPECT_EQ(Entry("handed").queue_job, 41);
        EXPECT_EQ(Entry("handed").queue_name, "job 41");
        StopEngine();
    }
    struct Case {
        const char* name;
        int queue_job;
        QueuedFate fate;
        std::size_t prints;
        bool reprint;
    };
    const Case cases[] = {
        {"completed", 12, QueuedFate::kCompleted, 0, false},
        {"never begun", 12, QueuedFate::kNeverBegun, 1, false},
        {"may have printed", 12, QueuedFate::kMayHavePrinted, 1, true},
        {"no queue job", 0, QueuedFate::kCompleted, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = std::string("Q") + c.name;
        const std::int64_t now = clock->WallMs();
        {
            CPrintJournal earlier(DbPath());
            ASSERT_TRUE(earlier.Open(now, 7 * 24 * 60 * kMinuteMs));
            const std::int64_t cut = earlier.Add(id, "1", "shouyin", JournalSource::kPush, now - kMinuteMs, "shop01");
            earlier.SetState(cut, JournalState::kPrinting, true, "", now - kMinuteMs);
            if (c.queue_job > 0) earlier.SetQueueJob(cut, c.queue_job, "job 12", now - kMinuteMs);
        }
        ports = std::make_shared<FakePorts>();
        ports->SetQueuedFate(c.fate);
        StartEngine("shop01");
        EXPECT_TRUE(Ends(id, JournalState::kPrinted, ""));
        PrintedAfterDrain();
        std::vector<bool> reprints;
        for (const FakePorts::Attempt& attempt : ports->Printed()) {
            if (attempt.order_id == id) reprints.push_back(attempt.reprint);
        }
        EXPECT_EQ(reprints, std::vector<bool>(c.prints, c.reprint));
        const auto asked = c.queue_job > 0 ? std::vector<std::pair<int, std::string>>{{12, "job 12"}}
                                           : std::vector<std::pair<int, std::string>>{};
        EXPECT_EQ(ports->Settled(), asked);
        StopEngine();
    }
}

// Signing out and straight back in: the new sign-in's start finds the job
// the old lane is still printing and leaves it to that lane's attempt. One
// the cashier gives up meanwhile is not taken over once that attempt fails.
TEST_F(PrintEngineTest, ASecondSignInNeverPrintsAJobTheFirstOnesLaneIsStillPrinting) {
    struct Case {
        const char* name;
        FakePorts::Behaviour first_attempt;
        bool abandoned;
        std::size_t second_prints;
    };
    const Case cases[] = {
        {"the old lane printed it", &FakePorts::Prints, false, 0},
        {"the old lane could not", &FakePorts::Offline, false, 1},
        {"given up while the old lane could not", &FakePorts::Offline, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = std::string("S") + c.name;
        const std::shared_ptr<FakePorts> first_ports = ports = std::make_shared<FakePorts>();
        first_ports->Hold();
        first_ports->SetBehaviour(c.first_attempt);
        StartEngine();
        spool->Submit(id, "1", JournalSource::kPush);
        ASSERT_TRUE(first_ports->WaitForAttempts(1));
        std::unique_ptr<CPrintSpool> first = std::move(spool);
        std::vector<std::thread> first_workers = std::move(workers);
        first->Stop(true);

        ports = std::make_shared<FakePorts>();
        MakeEngine();
        spool->Open();
        // Nor does it write anything else to that printer meanwhile: stepped
        // until nothing more is due, its lane finds the printer taken.
        const std::string next = std::string("T") + c.name;
        spool->Submit(next, "2", JournalSource::kPush);
        StepUntilQuiet();
        EXPECT_TRUE(ports->Attempts().empty());
        if (c.abandoned) EXPECT_TRUE(spool->Abandon(Entry(id).id));
        first_ports->Release();
        for (std::thread& worker : first_workers) worker.join();
        RunWorkers();
        if (c.abandoned) {
            EXPECT_TRUE(Ends(id, JournalState::kFailed, kFailAbandoned));
        } else {
            EXPECT_TRUE(Ends(id, JournalState::kPrinted, ""));
        }
        EXPECT_TRUE(Ends(next, JournalState::kPrinted, ""));
        const std::size_t second_printed = PrintedAfterDrain().size();
        EXPECT_EQ(first_ports->Printed().size() + second_printed, c.abandoned ? 1u : 2u);
        EXPECT_EQ(second_printed, c.second_prints + 1);
        StopEngine();
    }
}

// The journal opens off the UI thread: what the cashier asks for meanwhile
// waits for it, so that it is neither lost nor queued a second time by the
// resume scan.
TEST_F(PrintEngineTest, CashierActionsDuringTheStartWaitForItAndActOnce) {
    std::int64_t left;
    {
        CPrintJournal earlier(DbPath());
        ASSERT_TRUE(earlier.Open(clock->WallMs(), 7 * 24 * 60 * kMinuteMs));
        left = earlier.Add("L1", "1", "shouyin", JournalSource::kPush, clock->WallMs(), "shop01");
    }
    MakeEngine();
    spool->HoldUntilOpen();
    std::atomic<int> acted{0};
    std::atomic<pid_t> tids[2] = {{0}, {0}};
    bool retried = false;
    std::thread retry([&] {
        tids[0] = gettid();
        retried = spool->Retry(left);
        ++acted;
    });
    std::thread hand([&] {
        tids[1] = gettid();
        spool->Submit("H1", "2", JournalSource::kReprint);
        ++acted;
    });
    ASSERT_TRUE(Eventually([&] { return tids[0] && tids[1] && Asleep(tids[0]) && Asleep(tids[1]); }));
    EXPECT_EQ(acted, 0) << "acted before the journal was open";
    EXPECT_TRUE(spool->JournalUsable()) << "said to be unusable while it opens";
    spool->Open();
    retry.join();
    hand.join();
    EXPECT_TRUE(retried);
    RunWorkers();
    EXPECT_TRUE(Ends("L1", JournalState::kPrinted, ""));
    EXPECT_TRUE(Ends("H1", JournalState::kPrinted, ""));
    EXPECT_EQ(Entry("H1").source, JournalSource::kReprint);
    ASSERT_TRUE(Eventually([&] { return spool->Idle(); }));
    EXPECT_EQ(ports->Printed().size(), 2u);
}

// Without a journal, a job the old sign-in's lane was attempting when it
// stopped is handed over when that attempt ends unprinted; the new sign-in,
// idle meanwhile, takes it up without any order of its own to wake it.
TEST_F(PrintEngineTest, AnIdleSecondSignInAdoptsTheJobTheFirstOnesLastAttemptLeft) {
    SignedOutMidAttempt first;
    ASSERT_NO_FATAL_FAILURE(SignOutMidAttemptWithoutJournal(first));
    const std::shared_ptr<FakePorts>& first_ports = first.ports;
    std::vector<std::thread>& first_workers = first.workers;

    ports = std::make_shared<FakePorts>();
    StartEngine();
    // Nothing to do until the first one's attempt ends.
    ASSERT_TRUE(Eventually([&] { return spool->Idle(); }));
    first_ports->Release();
    for (std::thread& worker : first_workers) worker.join();
    EXPECT_TRUE(Eventually([&] { return ports->Printed().size() == 1; }));
    ASSERT_FALSE(ports->Printed().empty());
    EXPECT_EQ(ports->Printed().front().order_id, "O1");
}

// Jobs no journal holds are numbered process-wide: a second sign-in's own
// job finishing must not pass for the end of the first one's attempt, or
// its fetcher goes idle and the job that attempt leaves waits for the next
// order. The second sign-in is stepped by hand.
TEST_F(PrintEngineTest, AnotherSignInsJobWithoutJournalNeverEndsTheFirstOnesAttempt) {
    SignedOutMidAttempt first;
    ASSERT_NO_FATAL_FAILURE(SignOutMidAttemptWithoutJournal(first));
    const std::shared_ptr<FakePorts>& first_ports = first.ports;
    std::vector<std::thread>& first_workers = first.workers;

    // The second prints an order of its own on the kitchen printer while
    // the first one's receipt attempt is still under way.
    Route(false, true);
    ports = std::make_shared<FakePorts>();
    MakeEngine();
    spool->Open();
    spool->Submit("O2", "2", JournalSource::kPush);
    CPrintSpool::TimePoint wake;
    ASSERT_TRUE(spool->FetchStep(wake));
    ASSERT_TRUE(spool->LaneStep(ports->KitchenTargets().front(), wake));
    ASSERT_EQ(ports->Printed().size(), 1u);
    EXPECT_FALSE(spool->FetchStep(wake));
    EXPECT_NE(wake, CPrintSpool::TimePoint::max()) << "idle while another sign-in's attempt is under way";

    first_ports->Release();
    for (std::thread& worker : first_workers) worker.join();
    Route(true, false);
    ASSERT_TRUE(spool->FetchStep(wake)) << "the job the first sign-in's attempt left was not taken over";
    spool->LaneStep(kShouyinTarget, wake);
    ASSERT_EQ(ports->Printed().size(), 2u);
    EXPECT_EQ(ports->Printed().back().order_id, "O1");
}

TEST_F(PrintEngineTest, APrinterBackBeforeItsPauseIsOverPrintsAtOnce) {
    StartEngine();
    ports->SetBehaviour(&FakePorts::Offline);
    ASSERT_TRUE(spool->Submit("B1", "1", JournalSource::kPush));
    ASSERT_TRUE(ports->WaitForAttempts(1));
    // The first pause after a failure is 5 s; the printer is back at once.
    // Fake time moves a look's interval at a time, with real time between for
    // the lane to read it, so a lane slow to plan its look is still woken.
    ports->SetBehaviour(&FakePorts::Prints);
    for (auto advanced = 0ms; advanced < 4750ms && ports->Printed().empty(); advanced += 250ms) {
        AdvanceClock(250ms);
        Eventually([&] { return !ports->Printed().empty(); }, 100ms);
    }
    EXPECT_TRUE(Ends("B1", JournalState::kPrinted, ""));
    EXPECT_EQ(ports->Attempts().size(), 2u);
}

// A printer that answers the look at it but failed during the job (a write
// cut off, silent after the ticket) would answer the look again and fail
// again: only one that refused, did not answer or could not print comes
// back before its pause is over. The engine is stepped by hand.
TEST_F(PrintEngineTest, OnlyAPrinterThatFailedBeforeTheJobComesBackBeforeItsPause) {
    struct Case {
        const char* name;
        FakePorts::Behaviour failure;
        std::chrono::milliseconds back_after;  // of the first pause, 5 s
        bool reprint;
        const char* log;
    };
    const Case cases[] = {
        {"offline", &FakePorts::Offline, 1s, false, "retry in 5000 ms, sooner once it is back ["},
        {"cut off mid-ticket", &FakePorts::CutShort, 5s, true, "retry in 5000 ms ["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailFirstAttempt(c.failure, std::string("P") + c.name);
        if (HasFatalFailure()) return;
        // The printer would print now, and says so when looked at.
        ports->SetBehaviour(&FakePorts::Prints);
        for (auto waited = 0ms; waited + 250ms < c.back_after; waited += 250ms) {
            clock->Advance(250ms);
            StepUntilQuiet();
        }
        EXPECT_EQ(ports->Attempts().size(), 1u) << "attempted again before its time";
        clock->Advance(250ms);
        StepUntilQuiet();
        ASSERT_EQ(ports->Printed().size(), 1u);
        EXPECT_EQ(ports->Printed()[0].reprint, c.reprint);
        EXPECT_NE(log.Text().find(c.log), std::string::npos) << log.Text();
        StopEngine();
    }
}

// A printer that refused the connection or did not answer is looked at every
// 250 ms in the first minute of its fault, then every second: back, its job
// prints within that look's interval. Other faults keep the one-second look.
TEST_F(PrintEngineTest, APrinterThatRefusedOrDidNotAnswerIsLookedAtSoonerInItsFirstMinute) {
    struct Case {
        const char* name;
        FakePorts::Behaviour failure;
        std::chrono::milliseconds failing_for;  // before it is back
        std::chrono::milliseconds printed_after_more_than;
        std::chrono::milliseconds printed_within;
    };
    const Case cases[] = {
        {"refused", &FakePorts::Refuses, 0ms, 200ms, 250ms},
        {"no answer", &FakePorts::Silent, 1000ms, 200ms, 250ms},
        {"refused for over a minute", &FakePorts::Refuses, 60250ms, 500ms, 1000ms},
        {"offline", &FakePorts::Offline, 0ms, 950ms, 1000ms},
    };
    constexpr auto kStep = 50ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailFirstAttempt(c.failure, std::string("L") + c.name);
        if (HasFatalFailure()) return;
        for (auto failing = 0ms; failing < c.failing_for; failing += kStep) {
            clock->Advance(kStep);
            StepUntilQuiet();
        }
        ports->SetBehaviour(&FakePorts::Prints);
        auto back = 0ms;
        while (ports->Printed().empty() && back < 2s) {
            back += kStep;
            clock->Advance(kStep);
            StepUntilQuiet();
        }
        ASSERT_EQ(ports->Printed().size(), 1u);
        EXPECT_GT(back, c.printed_after_more_than);
        EXPECT_LE(back, c.printed_within);
        StopEngine();
    }
}

// The process remembers the orders it took in only as long as the journal
// keeps them: an older one is known from the journal, and a client left
// running for weeks does not grow. Stepped by hand.
TEST_F(PrintEngineTest, OrdersTakenInAreRememberedInMemoryOnlyForTheJournalsKeepTime) {
    MakeEngine();
    spool->Open();
    ASSERT_TRUE(spool->Submit("OLD", "1", JournalSource::kPush));
    StepUntilQuiet();
    ASSERT_EQ(ports->Printed().size(), 1u);
    clock->Advance(7 * 24h + 1min);
    ASSERT_TRUE(spool->Submit("NEW", "2", JournalSource::kPush));
    EXPECT_FALSE(process->Seen("OLD")) << "kept past the journal's keep time";
    EXPECT_TRUE(process->Seen("NEW"));
    EXPECT_TRUE(spool->Knows("OLD"));
    EXPECT_FALSE(spool->Submit("OLD", "1", JournalSource::kRecovered)) << "taken in again";
    StepUntilQuiet();
    ASSERT_EQ(ports->Printed().size(), 2u);
    EXPECT_EQ(ports->Printed().back().order_id, "NEW");
}

TEST_F(PrintEngineTest, JobsThatCannotPrintEndTogetherWithTheirOwnReason) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        const char* note;
    };
    const Case cases[] = {
        {"printer deleted", [this] { ports->Remove(kKitchen); spool->Wake(); }, kFailPrinterDeleted},
        {"printer dead past the give-up", [this] { AdvanceClock(31min); }, kFailGaveUp},
    };
    Route(false, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ports = std::make_shared<FakePorts>();
        ports->SetBehaviour(&FakePorts::Offline);
        StartEngine();
        const std::size_t fetched = fetcher->Accounts().size();
        for (const char* id : {"D1", "D2", "D3"}) spool->Submit(std::string(c.name) + id, id, JournalSource::kPush);
        ASSERT_TRUE(ports->WaitForAttempts(1));
        // Every order's details are in before the fault: a job still waiting
        // for them would end for that reason instead.
        ASSERT_TRUE(Eventually([&] { return fetcher->Accounts().size() >= fetched + 3; }));
        const std::size_t attempts = ports->Attempts().size();
        c.fault();
        for (const char* id : {"D1", "D2", "D3"}) {
            EXPECT_TRUE(Ends(std::string(c.name) + id, JournalState::kFailed, c.note, kKitchen)) << id;
        }
        EXPECT_LE(ports->Attempts().size(), attempts + 1);
        StopEngine();
    }
}

TEST_F(PrintEngineTest, DetailsNeverFetchedEndTheJobAsSuch) {
    fetcher->SetFailing(true);
    StartEngine();
    spool->Submit("F1", "1", JournalSource::kPush);
    ASSERT_TRUE(Eventually([&] { return !fetcher->Accounts().empty(); }));
    AdvanceClock(31min);
    EXPECT_TRUE(Ends("F1", JournalState::kFailed, kFailNoDetails));
    EXPECT_TRUE(ports->Attempts().empty());
}

TEST_F(PrintEngineTest, AnOrderPrintedByHandBeforeItsPushIsStillTakenInOnce) {
    StartEngine();
    spool->Submit("H1", "1", JournalSource::kReprint);
    ASSERT_TRUE(ports->WaitForAttempts(1));
    EXPECT_FALSE(spool->Knows("H1"));
    EXPECT_TRUE(spool->Submit("H1", "1", JournalSource::kPush)) << "the push rings, confirms and pops up";
    EXPECT_FALSE(spool->Submit("H1", "1", JournalSource::kPush));
    EXPECT_FALSE(spool->Submit("H1", "1", JournalSource::kRecovered));
    ASSERT_TRUE(ports->WaitForAttempts(2));
    EXPECT_EQ(PrintedAfterDrain().size(), 2u);
}

TEST_F(PrintEngineTest, APushAndARecoveryOfOneOrderAtOnceTakeItInOnce) {
    StartEngine();
    constexpr int kOrders = 40;
    std::atomic<int> fresh{0};
    auto intake = [&](JournalSource source) {
        for (int i = 0; i < kOrders; ++i) fresh += spool->Submit("R" + std::to_string(i), "1", source);
    };
    std::thread push(intake, JournalSource::kPush);
    std::thread recovery(intake, JournalSource::kRecovered);
    push.join();
    recovery.join();
    EXPECT_EQ(fresh.load(), kOrders);
    ASSERT_TRUE(ports->WaitForAttempts(kOrders));
    EXPECT_EQ(PrintedAfterDrain().size(), static_cast<std::size_t>(kOrders));
    EXPECT_EQ(journal->Recent(1000).size(), static_cast<std::size_t>(kOrders) + 1);
}

TEST_F(PrintEngineTest, ATicketCutShortIsMarkedAgainAfterARestart) {
    ports->SetBehaviour(&FakePorts::CutShort);
    StartEngine();
    spool->Submit("C1", "1", JournalSource::kPush);
    ASSERT_TRUE(ports->WaitForAttempts(1));
    ASSERT_TRUE(Eventually([&] { return Entry("C1").reprint && Entry("C1").state == JournalState::kWaiting; }));
    StopEngine();
    ports->SetBehaviour(&FakePorts::Prints);
    StartEngine();
    EXPECT_TRUE(Ends("C1", JournalState::kPrinted, ""));
    ASSERT_EQ(ports->Printed().size(), 1u);
    EXPECT_TRUE(ports->Printed()[0].reprint);
}

TEST_F(PrintEngineTest, AnUnreadableJournalIsLeftAloneAndOrdersAreStillPrintedOnce) {
    std::filesystem::create_directories(std::filesystem::path(DbPath()).parent_path());
    const std::string garbage(4096, 'x');
    std::ofstream(DbPath(), std::ios::binary) << garbage;
    StartEngine();
    EXPECT_FALSE(spool->JournalUsable());
    EXPECT_TRUE(spool->Submit("U1", "1", JournalSource::kPush));
    EXPECT_FALSE(spool->Submit("U1", "1", JournalSource::kPush));
    ASSERT_TRUE(ports->WaitForAttempts(1));
    EXPECT_EQ(PrintedAfterDrain().size(), 1u);
    std::ifstream in(DbPath(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST_F(PrintEngineTest, PendingConfirmationsOfThisAccountAreResumedWhateverTheirAge) {
    StartEngine("shop01");
    EXPECT_TRUE(spool->Submit("K1", "1", JournalSource::kPush, true));
    // A wall clock set a day ahead must not drop a fresh order's confirmation.
    clock->SetWall(clock->WallMs() + 24 * 60 * kMinuteMs);
    EXPECT_TRUE(spool->Submit("K2", "2", JournalSource::kPush, true));
    EXPECT_FALSE(spool->Submit("K2", "2", JournalSource::kRecovered, true));
    EXPECT_TRUE(spool->Submit("K4", "4", JournalSource::kPush, false));
    journal->AddConfirmation(PendingConfirmation{"K3", "3", "shop02", clock->WallMs()});
    std::vector<std::string> ids;
    for (const PendingConfirmation& pending : spool->PendingConfirmations()) ids.push_back(pending.order_id);
    EXPECT_EQ(ids, (std::vector<std::string>{"K1", "K2"}));
    spool->ConfirmationDone("K1");
    spool->ConfirmationDone("K2");
    EXPECT_TRUE(spool->PendingConfirmations().empty());
    EXPECT_EQ(journal->PendingConfirmations().size(), 1u) << "the other account's stays";
}

// The journal went with a damaged database: what the first new-order list
// brings back may have printed before, and its copy says so; a push, and
// what later lists bring, do not.
TEST_F(PrintEngineTest, AfterTheJournalWasLostTheFirstListsOrdersPrintMarked) {
    journal_lost = true;
    StartEngine();
    spool->Submit("L1", "NL1", JournalSource::kRecovered);
    ASSERT_TRUE(Ends("L1", JournalState::kPrinted, ""));
    spool->Submit("L2", "NL2", JournalSource::kPush);
    ASSERT_TRUE(Ends("L2", JournalState::kPrinted, ""));
    spool->ListedOnce();
    spool->Submit("L3", "NL3", JournalSource::kRecovered);
    ASSERT_TRUE(Ends("L3", JournalState::kPrinted, ""));
    std::map<std::string, bool> marked;
    for (const auto& attempt : ports->Printed()) marked[attempt.order_id] = attempt.reprint;
    EXPECT_EQ(marked, (std::map<std::string, bool>{{"L1", true}, {"L2", false}, {"L3", false}}));
}

// A push names an order; only the vendor's details say it is still waiting
// for the shop. Any other state, an empty or unknown one too, is not printed
// from a push or the list, unless this client's own confirmation took it;
// the cashier's 打印 prints it whatever its state.
TEST_F(PrintEngineTest, APushedOrderPrintsOnlyWhileItWaitsForTheShopOrWasTakenHere) {
    struct Case {
        const char* status;
        bool confirmed_here;
        bool printed;
    };
    const Case cases[] = {
        {"未处理", false, true},   {"已确认", true, true},    {"已确认", false, false}, {"已取消", false, false},
        {"交易失败", false, false}, {"交易成功", false, false}, {"退款中", false, false}, {"配送中", false, false},
        {"", false, false},         {"待审核\u2028x", false, false},
    };
    StartEngine();
    int n = 0;
    std::size_t printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.confirmed_here ? " (confirmed here)" : ""));
        const std::string id = "H" + std::to_string(++n);
        fetcher->SetStatus(id, c.status);
        if (c.confirmed_here) journal->ConfirmationAccepted(PendingConfirmation{id, "N" + id, "", clock->WallMs()});
        spool->Submit(id, "N" + id, JournalSource::kPush);
        if (c.printed) {
            ++printed;
            EXPECT_TRUE(Ends(id, JournalState::kPrinted, ""));
        } else {
            EXPECT_TRUE(Ends(id, JournalState::kFailed, StatusNotForPrintNote(c.status)));
        }
    }
    EXPECT_EQ(ports->Printed().size(), printed);
    EXPECT_EQ(StatusNotForPrintNote(""), "订单状态不需打印：（空）");
    EXPECT_EQ(StatusNotForPrintNote("待审核\u2028x"), "订单状态不需打印：待审核x") << "nothing that breaks a line";

    // The cashier's 打印 on a cancelled order prints it.
    spool->Submit("H4", "NH4", JournalSource::kReprint);
    EXPECT_TRUE(ports->WaitForAttempts(printed + 1));
    EXPECT_TRUE(Eventually([&] { return ports->Printed().size() == printed + 1; }));
    EXPECT_EQ(ports->Printed().back().order_id, "H4");
}

}  // namespace

// A new order's card is drawn from the fetch made for printing; where the
// print path fetches nothing, the window is told at once that it has none.
TEST_F(PrintEngineTest, ANewOrdersFirstFetchIsHandedOnOnceWithOrWithoutItsDetails) {
    struct Case {
        const char* name;
        bool receipt, kitchen, failing;
        const char* id;
        const char* handed;
        std::size_t fetches;
    };
    const Case cases[] = {
        {"both printers", true, true, false, "D1", "D1/7", 1},
        {"kitchen only", false, true, false, "D2", "D2/7", 1},
        {"printing off", false, false, false, "D3", "none", 0},
        {"fetch failed", true, false, true, "D4", "none", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fetcher = std::make_shared<FakeFetcher>();
        fetcher->SetFailing(c.failing);
        Route(c.receipt, c.kitchen);
        StartEngine();
        std::mutex mutex;
        std::vector<std::string> handed;
        ASSERT_TRUE(spool->Submit(c.id, "7", JournalSource::kPush, false, nullptr, true));
        spool->FollowDetails(c.id, [&](const CWaimaiOrder* details) {
            std::lock_guard<std::mutex> lock(mutex);
            handed.push_back(details ? details->id + "/" + details->order_no : "none");
        });
        ASSERT_TRUE(Eventually([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return !handed.empty();
        }));
        // Printed, so that the next case's start has nothing to resume.
        EXPECT_TRUE(c.failing || Eventually([&] {
            for (const JournalEntry& entry : journal->Recent(1000)) {
                if (entry.order_id == c.id && entry.state != JournalState::kPrinted) return false;
            }
            return true;
        }));
        // Once its workers are joined, nothing more can be handed on.
        StopEngine();
        EXPECT_EQ(handed, std::vector<std::string>{c.handed});
        EXPECT_EQ(fetcher->Accounts().size(), c.fetches);
    }
}

namespace {

// A cancellation reaches the kitchens that have the order's ticket on paper:
// one cancellation ticket each, however often the vendor's list says so,
// also after a restart; tickets still waiting end "订单已取消" instead.
TEST_F(PrintEngineTest, ACancelledOrderIsTakenBackFromTheKitchensOnce) {
    Route(true, true);
    const std::string kitchen = kChufangTarget + GetChufangPrinterList().front().date;
    StartEngine();
    spool->Submit("C1", "NC1", JournalSource::kPush);
    ASSERT_TRUE(Ends("C1", JournalState::kPrinted, "", kitchen));
    ASSERT_TRUE(Ends("C1", JournalState::kPrinted, ""));
    fetcher->SetStatus("C1", "已取消");

    EXPECT_EQ(spool->SubmitCancellation("C1", "NC1", true), std::vector<std::string>{kitchen})
        << "the kitchen only: a receipt is no order to the cook";
    EXPECT_TRUE(spool->SubmitCancellation("C1", "NC1", true).empty()) << "asked again";
    auto cancellations = [&] {
        std::size_t count = 0;
        for (const FakePorts::Attempt& attempt : ports->Printed()) count += attempt.cancellation && attempt.order_id == "C1";
        return count;
    };
    EXPECT_TRUE(Eventually([&] { return cancellations() == 1; }));
    StopEngine();
    StartEngine();
    EXPECT_TRUE(spool->SubmitCancellation("C1", "NC1", true).empty()) << "the journal remembers it";
    PrintedAfterDrain();
    EXPECT_EQ(cancellations(), 1u);

    // Cancelled while its tickets still wait behind a dead printer.
    ports->SetBehaviour(&FakePorts::Offline);
    spool->Submit("C2", "NC2", JournalSource::kPush);
    ASSERT_TRUE(Eventually([&] {
        for (const FakePorts::Attempt& attempt : ports->Attempts()) {
            if (attempt.order_id == "C2") return true;
        }
        return false;
    }));
    EXPECT_TRUE(spool->SubmitCancellation("C2", "NC2", true).empty()) << "nothing of it is on paper";
    AdvanceClock(std::chrono::minutes(2));
    EXPECT_TRUE(Ends("C2", JournalState::kFailed, kFailOrderCancelled));
    EXPECT_TRUE(Ends("C2", JournalState::kFailed, kFailOrderCancelled, kitchen));
}

}  // namespace
