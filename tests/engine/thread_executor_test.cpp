// The engine's I/O threads: results come back only as posted events, each
// printer has a lane of its own, a few fetches run at once, and a stop
// starts nothing new while what is under way still reports. Run under
// ThreadSanitizer too.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "print/engine/thread_executor.h"

namespace {

using namespace std::chrono_literals;
// Drives a ThreadExecutor against fake printers, fetchers and senders and judges it by the events
// it posts back. A test typically holds fake I/O at a Gate, waits until the expected number of
// threads is inside, checks what else has or has not moved on, then opens the gate. The fakes run
// on the executor's threads while the test thread looks on, so what both sides change sits behind
// a mutex, while the scripting maps are filled before Start and only read afterwards. The test
// thread's waits are bounded by kWait, so a hang shows up as a failed assertion.
constexpr auto kWait = 10s;

// Holds whoever enters until opened; counts who is inside.
class Gate {
public:
    // Waits with no time limit, so a test has to open the gate before the executor's thread can go
    // on. Once opened it stays open, and later callers pass straight through.
    void Enter() {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_inside;
        // WaitInside sleeps on the same condition variable as the threads held here, so one
        // notification might wake the wrong waiter; hence notify_all.
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_open; });
        --m_inside;
    }
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    // True once at least count threads are inside, false after kWait. It cannot show that there
    // are no more than count; Inside gives the exact number.
    bool WaitInside(int count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, kWait, [&] { return m_inside >= count; });
    }
    int Inside() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_inside;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_inside = 0;
    bool m_open = false;
};

// The events posted, and the thread each came from.
class Events {
public:
    // Both vectors grow under one lock, so the same index in each refers to the same event.
    void Post(EngineEvent event) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(event));
        m_threads.push_back(std::this_thread::get_id());
        m_cv.notify_all();
    }
    // Counts all events since the test began, not those since the last call, so a test raises the
    // number as it goes. A short wait that returns false shows that nothing further came.
    bool WaitCount(std::size_t count, std::chrono::milliseconds wait = kWait) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, wait, [&] { return m_events.size() >= count; });
    }
    // Returns a copy, so the caller can walk it without the lock while other threads go on
    // posting.
    std::vector<EngineEvent> All() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }
    // Picks the events of one type in the order posted. Each call takes a fresh snapshot, so two
    // calls may differ while ops are still running.
    template <typename T>
    std::vector<T> Of() {
        std::vector<T> found;
        for (const EngineEvent& event : All()) {
            if (const T* one = std::get_if<T>(&event)) found.push_back(*one);
        }
        return found;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<EngineEvent> m_events;
    std::vector<std::thread::id> m_threads;
};

// Printers whose attempts wait at a gate of their target, when it has one,
// and end as scripted by order number.
class GatedPorts : public PrintPorts {
public:
    // The gates are not owned: each must outlive the attempts that may enter it. A target without
    // an entry never waits.
    std::map<std::string, Gate*> gates;
    std::map<std::string, PrintOutcome::Kind> outcome_of;  // by order no; printed when absent
    std::map<std::string, int> queue_job_of;               // by order no: taken by a print queue as this job

    PrintOutcome Print(const std::string& target, CWaimaiOrder& order, bool reprint) override {
        return PrintNoting(target, order, reprint, nullptr);
    }
    PrintOutcome PrintNoting(const std::string& target, CWaimaiOrder& order, bool reprint,
                             const QueuedHook& queued) override {
        // The gate comes before the note, so a copy still held there does not yet show in
        // Printed().
        Pass(target);
        Note(target + ":" + order.order_no + (reprint ? "+" : ""));
        const auto job = queue_job_of.find(order.order_no);
        // The hook is empty when the call came through Print or PrintCancellation. It is called
        // before the outcome is returned, which lets a test check that order in the events.
        if (job != queue_job_of.end() && queued) queued(job->second, "queue");
        const auto kind = outcome_of.find(order.order_no);
        PrintOutcome outcome;
        outcome.kind = kind == outcome_of.end() ? PrintOutcome::Kind::kPrinted : kind->second;
        return outcome;
    }
    // Leaves its mark and then goes on as an ordinary print, so order 4 on target t is recorded as
    // "cancel t:4 ".
    PrintOutcome PrintCancellation(const std::string& target, CWaimaiOrder& order, bool reprint) override {
        Note("cancel");
        return PrintNoting(target, order, reprint, nullptr);
    }
    bool Exists(const std::string&) override { return true; }
    // Probes wait at the same gate as prints to that target, and only "down" reports not ready.
    bool Ready(const std::string& target) override {
        Pass(target);
        return target != "down";
    }
    std::string Name(const std::string& target) override { return target; }
    std::vector<std::string> Routes() override { return {}; }
    std::vector<std::string> KitchenTargets() override { return {}; }

    std::string Printed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_printed;
    }

private:
    // Must be called without m_mutex held: a thread stuck at its gate would otherwise block Note
    // and Printed for the other lanes. Using find rather than [] keeps lookups from several
    // threads from changing the map.
    void Pass(const std::string& target) {
        const auto gate = gates.find(target);
        if (gate != gates.end()) gate->second->Enter();
    }
    void Note(const std::string& text) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_printed += text + " ";
    }
    std::mutex m_mutex;
    std::string m_printed;
};

class GatedFetcher : public OrderFetcher {
public:
    Gate gate;
    bool Fetch(const std::string&, const std::string& order_no, const std::string& account,
               CWaimaiOrder& order) override {
        gate.Enter();
        // Hands the account back in the order so that a test can see which one the executor
        // passed.
        order.restaurant_number = account;
        return order_no != "gone";
    }
};

class GatedSender : public ConfirmationSender {
public:
    Gate gate;
    bool Confirm(const std::string&, const std::string& order_no) override {
        gate.Enter();
        return order_no == "ok";
    }
};

PrintItem Item(const std::string& order_no, bool cancellation = false) {
    PrintItem item;
    item.order.order_no = order_no;
    item.cancellation = cancellation;
    return item;
}

class ThreadExecutorTest : public ::testing::Test {
protected:
    ThreadExecutorTest() : ports(std::make_shared<GatedPorts>()) {}

    // Kept apart from the constructor so that a test can script the ports before the executor
    // exists.
    void Start() {
        executor = std::make_unique<ThreadExecutor>(ports);
        executor->Attach([this](EngineEvent event) { events.Post(std::move(event)); });
    }

    // Members are destroyed in reverse order, so the executor goes before the events its callback
    // posts into. Keep it declared last.
    Events events;
    std::shared_ptr<GatedPorts> ports;
    std::unique_ptr<ThreadExecutor> executor;
};

TEST_F(ThreadExecutorTest, ResultsArePostedFromTheExecutorsThreadsNeverOnTheCallersStack) {
    auto fetcher = std::make_shared<GatedFetcher>();
    auto sender = std::make_shared<GatedSender>();
    fetcher->gate.Open();
    sender->gate.Open();
    Start();
    executor->Fetch(FetchOp{1, "shop01", NamedOrder{"9", "no9"}, fetcher});
    executor->Fetch(FetchOp{2, "shop01", NamedOrder{"8", "gone"}, fetcher});
    executor->Print(PrintOp{3, "kitchen", {Item("no9")}});
    executor->Probe(ProbeOp{4, "down"});
    executor->Confirm(ConfirmOp{5, "shop01", NamedOrder{"9", "ok"}, sender});
    ASSERT_TRUE(events.WaitCount(5));
    for (std::thread::id thread : events.Threads()) EXPECT_NE(thread, std::this_thread::get_id());

    // Keyed by op because the two fetches may finish in either order.
    std::map<std::uint64_t, bool> fetched;
    for (const ev::FetchDone& done : events.Of<ev::FetchDone>()) {
        fetched[done.op] = done.ok;
        // Asked for as the op's account.
        if (done.ok) {
            EXPECT_EQ(done.order.restaurant_number, "shop01");
        }
    }
    EXPECT_EQ(fetched, (std::map<std::uint64_t, bool>{{1, true}, {2, false}}));
    ASSERT_EQ(events.Of<ev::PrintDone>().size(), 1u);
    EXPECT_EQ(events.Of<ev::PrintDone>()[0].outcomes.size(), 1u);
    ASSERT_EQ(events.Of<ev::ProbeDone>().size(), 1u);
    EXPECT_FALSE(events.Of<ev::ProbeDone>()[0].ready);
    ASSERT_EQ(events.Of<ev::ConfirmDone>().size(), 1u);
    EXPECT_TRUE(events.Of<ev::ConfirmDone>()[0].accepted);
}

TEST_F(ThreadExecutorTest, AStuckPrinterHoldsUpOnlyItsOwnLane) {
    Gate stuck;
    ports->gates["stuck"] = &stuck;
    Start();
    executor->Print(PrintOp{1, "stuck", {Item("a")}});
    // Makes sure the lane is really occupied before the other ops are handed over.
    ASSERT_TRUE(stuck.WaitInside(1));
    executor->Print(PrintOp{2, "kitchen", {Item("b")}});
    executor->Probe(ProbeOp{3, "shouyin"});
    ASSERT_TRUE(events.WaitCount(2));
    EXPECT_EQ(events.Of<ev::PrintDone>().size(), 1u);
    EXPECT_EQ(events.Of<ev::PrintDone>()[0].op, 2u);
    stuck.Open();
    // The gate is a local of this test, so the held print has to finish before the test returns.
    ASSERT_TRUE(events.WaitCount(3));
}

TEST_F(ThreadExecutorTest, ThreeFetchesRunAtOnceAndAFourthWaitsForOne) {
    auto fetcher = std::make_shared<GatedFetcher>();
    Start();
    for (std::uint64_t op = 1; op <= 4; ++op) executor->Fetch(FetchOp{op, "shop01", NamedOrder{"1", "no"}, fetcher});
    ASSERT_TRUE(fetcher->gate.WaitInside(3));
    // Gives a fourth fetch time to enter if it were going to; WaitInside(3) alone would pass with
    // four inside.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(fetcher->gate.Inside(), 3);
    fetcher->gate.Open();
    ASSERT_TRUE(events.WaitCount(4));
}

TEST_F(ThreadExecutorTest, AnOpsItemsGoInOrderUntilTheFirstThatDoesNotPrint) {
    struct Case {
        const char* name;
        std::vector<PrintItem> items;
        std::string printed;
        std::size_t outcomes;
    };
    ports->outcome_of["bad"] = PrintOutcome::Kind::kFailed;
    const Case cases[] = {
        {"every copy prints", {Item("1"), Item("2"), Item("3")}, "t:1 t:2 t:3 ", 3},
        {"the rest are not handed over after a failure", {Item("1"), Item("bad"), Item("3")}, "t:1 t:bad ", 2},
        {"a lone cancellation ticket", {Item("4", true)}, "cancel t:4 ", 1},
    };
    Start();
    std::size_t posted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record keeps growing across the cases, so each compares only its own part: the first
        // leaves 12 characters, and the second is read from there.
        const std::string before = ports->Printed();
        executor->Print(PrintOp{1, "t", c.items});
        ASSERT_TRUE(events.WaitCount(++posted));
        EXPECT_EQ(ports->Printed().substr(before.size()), c.printed);
        // The failed copy counts too: "1" and "bad" give two outcomes, and "3" gives none.
        EXPECT_EQ(events.Of<ev::PrintDone>().back().outcomes.size(), c.outcomes);
    }
}

TEST_F(ThreadExecutorTest, EachCopyAPrintQueueTakesIsToldBeforeThePrintIsDone) {
    ports->queue_job_of["2"] = 41;
    ports->queue_job_of["3"] = 42;
    Start();
    executor->Print(PrintOp{7, "shouyin", {Item("1"), Item("2"), Item("3")}});
    ASSERT_TRUE(events.WaitCount(3));
    const std::vector<EngineEvent> all = events.All();
    ASSERT_EQ(all.size(), 3u);
    const auto* second = std::get_if<ev::PrintQueued>(&all[0]);
    const auto* third = std::get_if<ev::PrintQueued>(&all[1]);
    ASSERT_TRUE(second && third);
    EXPECT_EQ(second->op, 7u);
    // Items are numbered from zero, so order "2" is item 1. Order "1" has no queue job and posts
    // no event of its own, which leaves two PrintQueued and one PrintDone.
    EXPECT_EQ(second->item, 1u);
    EXPECT_EQ(second->queue_job, 41);
    EXPECT_EQ(third->item, 2u);
    EXPECT_EQ(third->queue_job, 42);
    EXPECT_TRUE(std::holds_alternative<ev::PrintDone>(all[2]));
}

TEST_F(ThreadExecutorTest, AStopStartsNothingNewAndWhatIsUnderWayStillReports) {
    Gate printer;
    ports->gates["kitchen"] = &printer;
    auto fetcher = std::make_shared<GatedFetcher>();
    auto sender = std::make_shared<GatedSender>();
    sender->gate.Open();
    Start();
    executor->Print(PrintOp{1, "kitchen", {Item("1"), Item("2")}});
    for (std::uint64_t op = 2; op <= 5; ++op) executor->Fetch(FetchOp{op, "shop01", NamedOrder{"1", "no"}, fetcher});
    // Both waits pin down the state at the stop: one copy and three fetches under way, the fourth
    // fetch still queued. Without them the counts below would vary from run to run.
    ASSERT_TRUE(printer.WaitInside(1));
    ASSERT_TRUE(fetcher->gate.WaitInside(3));

    // It never waits for what is under way.
    executor->Stop();
    executor->Confirm(ConfirmOp{6, "shop01", NamedOrder{"1", "ok"}, sender});
    executor->Print(PrintOp{7, "shouyin", {Item("3")}});
    // The ops after the stop report at once, having done nothing; the fetch
    // that had not begun does so once a fetch thread is free.
    ASSERT_TRUE(events.WaitCount(2));
    printer.Open();
    fetcher->gate.Open();
    // Seven is one report per op: two prints, four fetches and one confirmation.
    ASSERT_TRUE(events.WaitCount(7));
    std::map<std::uint64_t, bool> fetched;
    for (const ev::FetchDone& done : events.Of<ev::FetchDone>()) fetched[done.op] = done.ok;
    // Which of the four fetches was left waiting is not fixed, so only the number that succeeded
    // is checked.
    EXPECT_EQ(std::count_if(fetched.begin(), fetched.end(), [](const auto& one) { return one.second; }), 3);
    EXPECT_FALSE(events.Of<ev::ConfirmDone>().at(0).accepted);
    for (const ev::PrintDone& done : events.Of<ev::PrintDone>()) {
        // The copy under way ends; the next is not handed over.
        EXPECT_EQ(done.outcomes.size(), done.op == 1 ? 1u : 0u) << "op " << done.op;
    }
    EXPECT_EQ(ports->Printed(), "kitchen:1 ");
    executor.reset();
    // Destroying the executor must not add a late or repeated report.
    EXPECT_EQ(events.All().size(), 7u);
}

TEST_F(ThreadExecutorTest, AWakeReplacesTheOneAskedForBeforeAndMaxAsksForNone) {
    Start();
    const auto now = std::chrono::steady_clock::now();
    executor->WakeAt(now + 10min);
    executor->WakeAt(now + 20ms);
    // The wait ends after ten seconds, so a wake still set for ten minutes could not satisfy it.
    ASSERT_TRUE(events.WaitCount(1));
    EXPECT_TRUE(std::holds_alternative<ev::Tick>(events.All()[0]));

    executor->WakeAt(std::chrono::steady_clock::now() + 30ms);
    executor->WakeAt(EngineExecutor::TimePoint::max());
    // 200ms is well past the 30ms wake, so silence here shows that max cancelled it.
    EXPECT_FALSE(events.WaitCount(2, 200ms));
    // A time already past rings at once.
    executor->WakeAt(now);
    ASSERT_TRUE(events.WaitCount(2));
}

}  // namespace
