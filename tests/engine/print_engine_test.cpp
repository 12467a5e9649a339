// The print engine against fake printers, a fake vendor, a journal in
// memory and fake time, driven batch by batch on the test's thread: who may
// end a job, what a start resumes, what an intake takes, and when a row and
// a confirmation are durable.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "print/engine/engine_cancellation.h"
#include "print/engine/orderstatusgate.h"
#include "support/engine/engine_rig.h"
#include "support/log_capture.h"

using namespace std::chrono_literals;

namespace {

constexpr char kKitchen[] = "chufang:17";
constexpr std::int64_t kMinuteMs = 60 * 1000;

class PrintEngineTest : public ::testing::Test {
protected:
    void SetUp() override { rig.ports->SetKitchens({kKitchen}); }

    // Started with the account signed in.
    void Start(const std::string& account = "shop01") {
        rig.Start();
        listener = rig.SignIn(account);
    }
    void Push(const std::string& id, bool autoconfirm = false, const std::string& account = "shop01") {
        rig.Post(ev::TakenIn{account, {id, "N" + id}, JournalSource::kPush, false, autoconfirm});
    }
    // A row the journal holds from an earlier run.
    std::int64_t Earlier(const std::string& id, std::int64_t age_ms, const std::string& account = "shop01",
                         JournalState state = JournalState::kWaiting, bool reprint = false) {
        JournalEntry row;
        row.id = static_cast<std::int64_t>(rig.store->entries.size()) + 1;
        row.order_id = id;
        row.order_no = "N" + id;
        row.target = kShouyinTarget;
        row.state = state;
        row.account = account;
        row.reprint = reprint;
        row.created_ms = row.updated_ms = rig.clock->WallMs() - age_ms;
        rig.store->entries[row.id] = row;
        return row.id;
    }
    JournalEntry Stored(const std::string& id, const std::string& target = kShouyinTarget) {
        JournalEntry found;
        for (const auto& row : rig.store->entries) {
            if (row.second.order_id == id && row.second.target == target) found = row.second;
        }
        return found;
    }
    std::map<std::string, bool> PrintedMarks() {
        std::map<std::string, bool> printed;
        for (const fake::Ports::Attempt& attempt : rig.ports->Printed()) printed[attempt.order_id] = attempt.reprint;
        return printed;
    }

    LogCapture log;
    fake::EngineRig rig;
    std::shared_ptr<fake::Listener> listener;
};

TEST_F(PrintEngineTest, AnAbandonDuringAnAttemptTakesEffectWhenTheAttemptEnds) {
    struct Case {
        const char* name;
        fake::Ports::Behaviour attempt;
        JournalState state;
        const char* note;
    };
    const Case cases[] = {
        {"the attempt printed", &fake::Ports::Prints, JournalState::kPrinted, ""},
        {"the attempt failed", &fake::Ports::Offline, JournalState::kFailed, kFailAbandoned},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = std::string("A") + c.name;
        rig.ports->SetBehaviour(c.attempt);
        rig.engine->Post(ev::TakenIn{"shop01", {id, "1"}, JournalSource::kPush, false, false});
        // Fetched, then handed to the printer, and held there.
        while (rig.executor->prints.empty() && (rig.engine->RunOnce() || rig.executor->CompleteFetch())) {
        }
        ASSERT_EQ(rig.executor->prints.size(), 1u);
        rig.engine->Post(ev::Abandon{rig.Row(id).id});
        rig.engine->RunOnce();
        EXPECT_EQ(rig.Row(id).note, kAbandonAsked) << "kept for a start after a crash";
        rig.Settle();
        EXPECT_EQ(rig.Row(id).state, c.state);
        EXPECT_EQ(rig.Row(id).note, c.note);
        // Nothing comes out after the cashier gave it up, however long it waits.
        rig.ports->SetBehaviour(&fake::Ports::Prints);
        rig.Advance(10min);
        EXPECT_EQ(rig.ports->AttemptsAt(id), 1u);
    }
}

TEST_F(PrintEngineTest, AStartResumesJobsYoungerThanTheGiveUpCountedFromTheJournal) {
    Earlier("young", 10 * kMinuteMs);
    Earlier("old", 31 * kMinuteMs);
    Earlier("cut", 5 * kMinuteMs, "shop01", JournalState::kPrinting);
    Earlier("marked", 5 * kMinuteMs, "shop01", JournalState::kWaiting, true);
    Start();
    EXPECT_EQ(Stored("young").state, JournalState::kPrinted);
    EXPECT_EQ(Stored("old").state, JournalState::kFailed);
    EXPECT_EQ(Stored("old").note, kFailGaveUp);
    EXPECT_EQ(PrintedMarks(), (std::map<std::string, bool>{{"young", false}, {"cut", true}, {"marked", true}}));
    EXPECT_EQ(Stored("cut").source, JournalSource::kResumed);
}

// One engine holds every account's jobs: those of an account not signed in
// wait, shown so, and resume at its next sign-in; signing out parks them,
// and an attempt under way ends on its lane.
TEST_F(PrintEngineTest, JobsOfAnAccountNotSignedInWaitForItsNextSignIn) {
    Earlier("other", 5 * kMinuteMs, "shop02");
    Start("shop01");
    EXPECT_EQ(Stored("other").state, JournalState::kWaiting);
    EXPECT_TRUE(rig.ports->Attempts().empty());
    auto snapshot = rig.Snapshot();
    EXPECT_TRUE(snapshot->Parked(rig.Row("other")));
    auto printer = std::find_if(snapshot->printers.begin(), snapshot->printers.end(),
                                [](const PrintTargetStatus& p) { return p.target == kShouyinTarget; });
    ASSERT_NE(printer, snapshot->printers.end());
    const PrintTargetStatus& receipt = *printer;
    EXPECT_EQ(receipt.parked, 1u);
    EXPECT_EQ(receipt.parked_accounts, std::vector<std::string>{"shop02"});
    EXPECT_EQ(WaitingForSignInText("shop02"), "等待 shop02 登录");
    EXPECT_TRUE(snapshot->idle) << "parked jobs are no work for this sign-in";

    auto second = rig.SignIn("shop02");
    EXPECT_EQ(Stored("other").state, JournalState::kPrinted);
    for (const std::string& account : rig.fetcher->Accounts()) EXPECT_EQ(account, "shop02");

    // Signed out while its order is on the printer: the attempt's end still applies.
    rig.engine->Post(ev::TakenIn{"shop02", {"mid", "1"}, JournalSource::kPush, false, false});
    while (rig.executor->prints.empty() && (rig.engine->RunOnce() || rig.executor->CompleteFetch())) {
    }
    ASSERT_EQ(rig.executor->prints.size(), 1u);
    rig.engine->Post(ev::TakenIn{"shop02", {"after", "2"}, JournalSource::kPush, false, false});
    rig.engine->RunOnce();
    ASSERT_TRUE(rig.executor->CompleteFetch());
    rig.engine->RunOnce();
    ASSERT_EQ(rig.executor->prints.size(), 1u) << "waits behind the one under way";
    rig.engine->Post(ev::SignedOut{"shop02"});
    rig.engine->RunOnce();
    rig.executor->CompletePrint(*rig.ports);
    rig.Settle();
    EXPECT_EQ(rig.Row("mid").state, JournalState::kPrinted);
    EXPECT_EQ(rig.Row("after").state, JournalState::kWaiting) << "parked at the sign-out";
    EXPECT_EQ(rig.ports->AttemptsAt("after"), 0u);
    rig.SignIn("shop02");
    EXPECT_EQ(rig.Row("after").state, JournalState::kPrinted);

    // Parked past the give-up time, a job ends as any other would.
    Push("late", false, "shop03");
    rig.Advance(31min);
    EXPECT_EQ(rig.Row("late").state, JournalState::kFailed);
    EXPECT_EQ(rig.Row("late").note, kFailGaveUp);
}

// A receipt handed to a print queue is journaled with the queue's job. A
// start that finds the attempt cut short asks the service about that job
// by id and name: completed, it is not printed again; never begun, it
// prints as it was; otherwise it prints again marked. A cut attempt
// without a queue job prints marked, unasked.
TEST_F(PrintEngineTest, AStartAsksThePrintQueueAboutTheJobAnAttemptLeft) {
    Start();
    rig.ports->QueueJobsFrom(41);
    Push("handed");
    EXPECT_EQ(Stored("handed").state, JournalState::kPrinted);
    EXPECT_EQ(Stored("handed").queue_job, 41);
    EXPECT_EQ(Stored("handed").queue_name, "job 41");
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
        const std::int64_t cut = Earlier(id, kMinuteMs, "shop01", JournalState::kPrinting);
        rig.store->entries[cut].queue_job = c.queue_job;
        rig.store->entries[cut].queue_name = "job 12";
        rig.ports = std::make_shared<fake::Ports>();
        rig.options.ports = rig.ports;
        rig.ports->SetQueuedFate(c.fate);
        Start();
        EXPECT_EQ(Stored(id).state, JournalState::kPrinted);
        std::vector<bool> reprints;
        for (const fake::Ports::Attempt& attempt : rig.ports->Printed()) reprints.push_back(attempt.reprint);
        EXPECT_EQ(reprints, std::vector<bool>(c.prints, c.reprint));
        const auto asked = c.queue_job > 0 ? std::vector<std::pair<int, std::string>>{{12, "job 12"}}
                                           : std::vector<std::pair<int, std::string>>{};
        EXPECT_EQ(rig.ports->Settled(), asked);
    }
}

// Post never waits for the journal to open: what the cashier asks for
// before the start has resumed the journal's jobs is applied after it, once.
TEST_F(PrintEngineTest, CashierActionsPostedBeforeTheStartActOnce) {
    const std::int64_t left = Earlier("L1", 0);
    rig.executor = std::make_shared<fake::ManualExecutor>();
    rig.options.executor = rig.executor;
    rig.engine = std::make_unique<PrintEngine>(rig.options);
    rig.engine->Post(ev::Retry{left});
    rig.engine->Post(ev::PrintedByHand{"shop01", {"H1", "2"}});
    rig.engine->Open();
    listener = rig.SignIn("shop01");
    EXPECT_EQ(Stored("L1").state, JournalState::kPrinted);
    EXPECT_EQ(Stored("H1").state, JournalState::kPrinted);
    EXPECT_EQ(Stored("H1").source, JournalSource::kReprint);
    EXPECT_EQ(rig.ports->Printed().size(), 2u);
    EXPECT_TRUE(rig.Snapshot()->idle);
}

TEST_F(PrintEngineTest, APrinterBackBeforeItsPauseIsOverPrintsAtOnce) {
    Start();
    rig.ports->SetBehaviour(&fake::Ports::Offline);
    Push("B1");
    ASSERT_EQ(rig.ports->Attempts().size(), 1u);
    // The first pause after a failure is 5 s; the printer is back at once.
    rig.ports->SetBehaviour(&fake::Ports::Prints);
    rig.Advance(1s);
    EXPECT_EQ(Stored("B1").state, JournalState::kPrinted);
    EXPECT_EQ(rig.ports->Attempts().size(), 2u);
}

// A printer that answers the look at it but failed during the job (a write
// cut off) would answer the look again and fail again: only one that
// refused, did not answer or could not print comes back before its pause.
TEST_F(PrintEngineTest, OnlyAPrinterThatFailedBeforeTheJobComesBackBeforeItsPause) {
    struct Case {
        const char* name;
        fake::Ports::Behaviour failure;
        std::chrono::milliseconds back_after;  // of the first pause, 5 s
        bool reprint;
        const char* log;
    };
    const Case cases[] = {
        {"offline", &fake::Ports::Offline, 1s, false, "retry in 5000 ms, sooner once it is back ["},
        {"cut off mid-ticket", &fake::Ports::CutShort, 5s, true, "retry in 5000 ms ["},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = std::string("P") + c.name;
        const std::size_t printed = rig.ports->Printed().size();
        rig.ports->SetBehaviour(c.failure);
        Push(id);
        ASSERT_EQ(rig.ports->AttemptsAt(id), 1u);
        rig.ports->SetBehaviour(&fake::Ports::Prints);
        rig.Advance(c.back_after - 250ms);
        EXPECT_EQ(rig.ports->AttemptsAt(id), 1u) << "attempted again before its time";
        rig.Advance(250ms);
        ASSERT_EQ(rig.ports->Printed().size(), printed + 1);
        EXPECT_EQ(rig.ports->Printed().back().reprint, c.reprint);
        EXPECT_NE(log.Text().find(c.log), std::string::npos) << log.Text();
    }
}

// A printer that refused the connection or did not answer is looked at every
// 250 ms in the first minute of its fault, then every second: back, its job
// prints within that look's interval. Other faults keep the one-second look.
TEST_F(PrintEngineTest, APrinterThatRefusedOrDidNotAnswerIsLookedAtSoonerInItsFirstMinute) {
    struct Case {
        const char* name;
        fake::Ports::Behaviour failure;
        std::chrono::milliseconds failing_for;  // before it is back
        std::chrono::milliseconds printed_after_more_than;
        std::chrono::milliseconds printed_within;
    };
    const Case cases[] = {
        {"refused", &fake::Ports::Refuses, 0ms, 200ms, 250ms},
        {"no answer", &fake::Ports::Silent, 1000ms, 200ms, 250ms},
        {"refused for over a minute", &fake::Ports::Refuses, 60250ms, 500ms, 1000ms},
        {"offline", &fake::Ports::Offline, 0ms, 950ms, 1000ms},
    };
    constexpr auto kStep = 50ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.ports->SetBehaviour(c.failure);
        Start();
        Push(std::string("L") + c.name);
        ASSERT_EQ(rig.ports->Attempts().size(), 1u);
        rig.Advance(c.failing_for);
        const std::size_t attempts = rig.ports->Attempts().size();
        rig.ports->SetBehaviour(&fake::Ports::Prints);
        auto back = 0ms;
        while (rig.ports->Printed().empty() && back < 2s) {
            back += kStep;
            rig.Advance(kStep);
        }
        ASSERT_EQ(rig.ports->Printed().size(), 1u);
        EXPECT_EQ(rig.ports->Attempts().size(), attempts + 1);
        EXPECT_GT(back, c.printed_after_more_than);
        EXPECT_LE(back, c.printed_within);
        rig.ports = std::make_shared<fake::Ports>();
        rig.options.ports = rig.ports;
        rig.store = std::make_shared<fake::MemoryJobStore>();
        rig.options.store = rig.store;
    }
}

TEST_F(PrintEngineTest, JobsThatCannotPrintEndTogetherWithTheirOwnReason) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        const char* note;
        std::size_t most_attempts;  // meanwhile, as the back-off allows
    };
    const Case cases[] = {
        // Deleted in the settings: nothing tells the engine, it looks within a second.
        {"printer deleted", [this] { rig.ports->Remove(kKitchen); rig.Advance(1s); }, kFailPrinterDeleted, 0},
        // 5, 10, 20 and 40 s, then a minute at a time.
        {"printer dead past the give-up", [this] { rig.Advance(31min); }, kFailGaveUp, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.ports = std::make_shared<fake::Ports>();
        rig.options.ports = rig.ports;
        rig.ports->SetKitchens({kKitchen});
        rig.ports->SetRoutes({kKitchen});
        rig.ports->SetBehaviour(&fake::Ports::Offline);
        Start();
        for (const char* id : {"D1", "D2", "D3"}) Push(std::string(c.name) + id);
        const std::size_t attempts = rig.ports->Attempts().size();
        c.fault();
        for (const char* id : {"D1", "D2", "D3"}) {
            EXPECT_EQ(rig.Row(std::string(c.name) + id, kKitchen).state, JournalState::kFailed) << id;
            EXPECT_EQ(rig.Row(std::string(c.name) + id, kKitchen).note, c.note) << id;
        }
        EXPECT_LE(rig.ports->Attempts().size(), attempts + c.most_attempts);
    }
}

TEST_F(PrintEngineTest, DetailsNeverFetchedEndTheJobAsSuch) {
    rig.fetcher->SetFailing(true);
    Start();
    Push("F1");
    rig.Advance(31min);
    EXPECT_EQ(rig.Row("F1").state, JournalState::kFailed);
    EXPECT_EQ(rig.Row("F1").note, kFailNoDetails);
    EXPECT_TRUE(rig.ports->Attempts().empty());
}

TEST_F(PrintEngineTest, AnOrderPrintedByHandBeforeItsPushIsStillTakenInOnce) {
    Start();
    rig.Post(ev::PrintedByHand{"shop01", {"H1", "1"}});
    Push("H1");
    Push("H1");
    rig.Post(ev::TakenIn{"shop01", {"H1", "NH1"}, JournalSource::kRecovered, false, false});
    const std::vector<std::string> told = listener->Told();
    EXPECT_EQ(std::count(told.begin(), told.end(), "new H1"), 1)
        << "the push rings, confirms and pops up once";
    EXPECT_EQ(rig.ports->Printed().size(), 2u);
}

TEST_F(PrintEngineTest, TheSnapshotKnowsAnOrderTakenInButNotOneOnlyPrintedByHand) {
    Start();
    rig.Post(ev::PrintedByHand{"shop01", {"H1", "1"}});
    EXPECT_FALSE(rig.Snapshot()->Knows("H1"));
    rig.Post(ev::Listed{"shop01", {{"H1", "1"}, {"H2", "2"}}, false, false});
    EXPECT_TRUE(rig.Snapshot()->Knows("H1"));
    EXPECT_TRUE(rig.Snapshot()->Knows("H2"));
    EXPECT_EQ(log.Count("missed order recovery done: 2 of 2 recent orders were new"), 1);
}

// Everything queued when a batch begins is applied in it: a push and a
// recovery of each of many orders take each in once, with one journal
// write for all their rows.
TEST_F(PrintEngineTest, APushAndARecoveryOfOneOrderInOneBatchTakeItInOnceInOneWrite) {
    rig.ports->SetRoutes({kShouyinTarget, kKitchen});
    Start();
    const int writes = rig.store->writes;
    constexpr int kOrders = 40;
    for (int i = 0; i < kOrders; ++i) {
        for (JournalSource source : {JournalSource::kPush, JournalSource::kRecovered}) {
            rig.engine->Post(ev::TakenIn{"shop01", {"R" + std::to_string(i), "1"}, source, false, true});
        }
    }
    rig.engine->RunOnce();
    EXPECT_EQ(rig.store->writes, writes + 1);
    ASSERT_FALSE(rig.store->batches.empty());
    EXPECT_EQ(rig.store->batches.back().entries.size(), 2u * kOrders);
    EXPECT_EQ(rig.store->batches.back().confirmations.size(), static_cast<std::size_t>(kOrders))
        << "each confirmation with its order's jobs";
    rig.Settle();
    EXPECT_EQ(rig.ports->Printed().size(), 2u * kOrders);
    std::size_t fresh = 0;
    for (const std::string& told : listener->Told()) fresh += told.rfind("new ", 0) == 0;
    EXPECT_EQ(fresh, static_cast<std::size_t>(kOrders));
    EXPECT_EQ(rig.sender->Sent().size(), static_cast<std::size_t>(kOrders));
}

TEST_F(PrintEngineTest, ATicketCutShortIsMarkedAgainAfterARestart) {
    rig.ports->SetBehaviour(&fake::Ports::CutShort);
    Start();
    Push("C1");
    ASSERT_TRUE(Stored("C1").reprint);
    ASSERT_EQ(Stored("C1").state, JournalState::kWaiting);
    rig.ports->SetBehaviour(&fake::Ports::Prints);
    Start();
    EXPECT_EQ(Stored("C1").state, JournalState::kPrinted);
    ASSERT_EQ(rig.ports->Printed().size(), 1u);
    EXPECT_TRUE(rig.ports->Printed()[0].reprint);
}

// Without any journal the engine still numbers its jobs itself and prints
// each order once; with one, a start numbers above every id it ever held.
TEST_F(PrintEngineTest, JobsAreNumberedByTheEngineWithOrWithoutAJournal) {
    rig.store->unreadable = true;
    Start();
    EXPECT_FALSE(rig.Snapshot()->journal_usable);
    Push("U1");
    Push("U1");
    Push("U2");
    EXPECT_EQ(rig.ports->Printed().size(), 2u);
    EXPECT_EQ(rig.Row("U1").id, 1);
    EXPECT_EQ(rig.Row("U2").id, 2);
    EXPECT_EQ(rig.Row("U2").state, JournalState::kPrinted);

    rig.store = std::make_shared<fake::MemoryJobStore>();
    rig.options.store = rig.store;
    Earlier("E1", kMinuteMs, "shop01", JournalState::kPrinted);
    Earlier("E2", kMinuteMs, "shop01", JournalState::kPrinted);
    rig.store->entries.erase(2);
    rig.store->Write(JournalBatch());
    Start();
    Push("V1");
    EXPECT_GT(rig.Row("V1").id, 1);
    EXPECT_EQ(Stored("V1").id, rig.Row("V1").id) << "journaled under the id it had from the start";
}

TEST_F(PrintEngineTest, PendingConfirmationsAreResumedWhateverTheirAgeAndSentByTheirOwnAccount) {
    rig.sender->SetAccepting(false);
    Start();
    Push("K1", true);
    // A wall clock set a day ahead must not drop a fresh order's confirmation.
    rig.clock->ShiftWall(24 * 60 * kMinuteMs);
    Push("K2", true);
    Push("K4", false);
    rig.store->confirmations["K3"] =
        ConfirmationRow{PendingConfirmation{"K3", "NK3", "shop02", rig.clock->WallMs()}, ConfirmationStage::kPending};
    rig.sender = std::make_shared<fake::Sender>();
    Start();
    EXPECT_EQ(rig.sender->Sent(), (std::vector<std::string>{"K1", "K2"}));
    EXPECT_EQ(rig.store->confirmations.at("K1").stage, ConfirmationStage::kAccepted);
    EXPECT_EQ(rig.store->confirmations.at("K3").stage, ConfirmationStage::kPending) << "the other account's waits";
    rig.SignIn("shop02");
    EXPECT_EQ(rig.sender->Sent().back(), "K3");
}

// The journal went with a damaged database: what the first new-order list
// brings back may have printed before, and its copy says so; a push, and
// what later lists bring, do not.
TEST_F(PrintEngineTest, AfterTheJournalWasLostTheFirstListsOrdersPrintMarked) {
    rig.options.journal_lost = true;
    Start();
    rig.Post(ev::TakenIn{"shop01", {"L1", "NL1"}, JournalSource::kRecovered, false, false});
    Push("L2");
    rig.Post(ev::Listed{"shop01", {{"L1", "NL1"}}, false, false});
    rig.Post(ev::TakenIn{"shop01", {"L3", "NL3"}, JournalSource::kRecovered, false, false});
    EXPECT_EQ(PrintedMarks(), (std::map<std::string, bool>{{"L1", true}, {"L2", false}, {"L3", false}}));
}

// A push names an order; only the vendor's details say it is still waiting
// for the shop. Any other state is not printed from a push or the list,
// unless this client's own confirmation took it; the cashier's 打印 prints
// it whatever its state.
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
    Start();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.confirmed_here ? " (confirmed here)" : ""));
        const std::string id = "H" + std::to_string(++n);
        rig.fetcher->SetStatus(id, c.status);
        if (c.confirmed_here) {
            rig.store->confirmations[id] = ConfirmationRow{PendingConfirmation{id, "N" + id, "", 0},
                                                           ConfirmationStage::kAccepted};
        }
        Push(id);
        EXPECT_EQ(rig.Row(id).state, c.printed ? JournalState::kPrinted : JournalState::kFailed);
        EXPECT_EQ(rig.Row(id).note, c.printed ? "" : StatusNotForPrintNote(c.status));
    }
    const std::size_t printed = rig.ports->Printed().size();
    EXPECT_EQ(printed, 2u);
    rig.Post(ev::PrintedByHand{"shop01", {"H4", "NH4"}});
    EXPECT_EQ(rig.ports->Printed().size(), printed + 1);
    EXPECT_EQ(rig.ports->Printed().back().order_id, "H4");
}

// A new order's card is drawn from the fetch made for printing; where the
// print path fetches nothing, the sign-in is told at once that it has none.
TEST_F(PrintEngineTest, ANewOrdersFirstFetchIsHandedOnOnceWithOrWithoutItsDetails) {
    struct Case {
        const char* name;
        std::vector<std::string> routes;
        bool failing;
        const char* id;
        const char* handed;
        std::size_t fetches;
    };
    const Case cases[] = {
        {"both printers", {kShouyinTarget, kKitchen}, false, "D1", "details D1/7", 1},
        {"kitchen only", {kKitchen}, false, "D2", "details D2/7", 1},
        {"printing off", {}, false, "D3", "details D3 none", 0},
        {"fetch failed", {kShouyinTarget}, true, "D4", "details D4 none", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.fetcher = std::make_shared<fake::Fetcher>();
        rig.fetcher->SetFailing(c.failing);
        rig.ports->SetRoutes(c.routes);
        Start();
        rig.Post(ev::TakenIn{"shop01", {c.id, "7"}, JournalSource::kPush, true, false});
        std::vector<std::string> told = listener->Told();
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.front(), std::string("new ") + c.id);
        std::sort(told.begin(), told.end());
        std::vector<std::string> expected{std::string("new ") + c.id, std::string("ring ") + c.id, c.handed};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(told, expected);
        EXPECT_EQ(rig.fetcher->Accounts().size(), c.fetches);
    }
}

// A cancellation reaches the kitchens that have the order's ticket on paper:
// one cancellation ticket each, however often the vendor's list says so,
// also after a restart; tickets still waiting end "订单已取消" instead.
TEST_F(PrintEngineTest, ACancelledOrderIsTakenBackFromTheKitchensOnce) {
    rig.ports->SetRoutes({kShouyinTarget, kKitchen});
    Start();
    Push("C1");
    ASSERT_EQ(rig.Row("C1", kKitchen).state, JournalState::kPrinted);
    const auto cancellations = [&] {
        std::size_t count = 0;
        for (const fake::Ports::Attempt& attempt : rig.ports->Printed()) count += attempt.cancellation;
        return count;
    };
    rig.Post(ev::Cancelled{"shop01", {"C1", "NC1"}, true});
    rig.Post(ev::Cancelled{"shop01", {"C1", "NC1"}, true});
    EXPECT_EQ(cancellations(), 1u) << "the kitchen only, once: a receipt is no order to the cook";
    Start();
    rig.Post(ev::Cancelled{"shop01", {"C1", "NC1"}, true});
    EXPECT_EQ(cancellations(), 1u) << "the journal remembers it";

    // Cancelled while its tickets still wait behind a dead printer.
    rig.ports->SetBehaviour(&fake::Ports::Offline);
    Push("C2");
    rig.Post(ev::Cancelled{"shop01", {"C2", "NC2"}, true});
    rig.Advance(2min);
    EXPECT_EQ(rig.Row("C2").note, kFailOrderCancelled);
    EXPECT_EQ(rig.Row("C2", kKitchen).note, kFailOrderCancelled);
    EXPECT_EQ(cancellations(), 1u) << "nothing of it was on paper";
}

// The disk refused a batch: the jobs print all the same, their rows stay
// in memory as they are now and go with the next write once there is room.
TEST_F(PrintEngineTest, RowsTheDiskRefusedAreWrittenWithTheNextBatch) {
    Start();
    rig.store->full = true;
    Push("F1");
    EXPECT_EQ(rig.ports->Printed().size(), 1u) << "nothing is dropped for the disk";
    EXPECT_TRUE(rig.store->entries.empty());
    EXPECT_FALSE(rig.Snapshot()->journal_usable);
    EXPECT_EQ(rig.Row("F1").state, JournalState::kPrinted) << "this run never prints it again";
    Push("F1");
    EXPECT_EQ(rig.ports->Printed().size(), 1u);

    rig.store->full = false;
    rig.Advance(1s);
    EXPECT_EQ(Stored("F1").state, JournalState::kPrinted);
    EXPECT_TRUE(rig.Snapshot()->journal_usable) << "the reserve made again";
    EXPECT_FALSE(rig.store->ReserveGivenUp());
}

// A confirmed order leaves the vendor's new-order list: its confirmation goes
// out only once the journal holds it as being sent, with its order's jobs.
TEST_F(PrintEngineTest, AConfirmationIsNeverSentBeforeItsRowIsDurable) {
    struct Checking : ConfirmationSender {
        bool Confirm(const std::string& order_id, const std::string&) override {
            auto row = store->confirmations.find(order_id);
            durable.push_back(row != store->confirmations.end() && row->second.stage == ConfirmationStage::kSent &&
                              store->HoldsOrder(order_id));
            return true;
        }
        std::shared_ptr<fake::MemoryJobStore> store;
        std::vector<bool> durable;
    };
    auto checking = std::make_shared<Checking>();
    checking->store = rig.store;
    rig.Start();
    auto told = std::make_shared<fake::Listener>();
    rig.Post(ev::SignedIn{"shop01", rig.fetcher, checking, told});
    rig.store->full = true;
    Push("K1", true);
    EXPECT_EQ(rig.ports->Printed().size(), 1u);
    EXPECT_TRUE(checking->durable.empty()) << "held while the disk refuses it";
    EXPECT_NE(log.Text().find("auto confirm held until the print journal can be written"), std::string::npos);
    rig.store->full = false;
    rig.Advance(2s);
    EXPECT_EQ(checking->durable, std::vector<bool>{true});
    EXPECT_EQ(rig.store->confirmations.at("K1").stage, ConfirmationStage::kAccepted);
    EXPECT_EQ(told->Told().back(), "confirmed K1");
}

// After a quit no op starts and nothing new is taken in; the engine ends
// once the ops in flight have come back, their rows written.
TEST_F(PrintEngineTest, AQuitCompletesOnceTheOpsInFlightHaveReturned) {
    Start();
    rig.engine->Post(ev::TakenIn{"shop01", {"Q1", "1"}, JournalSource::kPush, false, false});
    while (rig.executor->prints.empty() && (rig.engine->RunOnce() || rig.executor->CompleteFetch())) {
    }
    ASSERT_EQ(rig.executor->prints.size(), 1u);
    rig.engine->Post(ev::Quit{});
    rig.engine->Post(ev::TakenIn{"shop01", {"Q2", "2"}, JournalSource::kPush, false, false});
    rig.engine->RunOnce();
    EXPECT_TRUE(rig.executor->stopped);
    EXPECT_FALSE(rig.engine->Finished()) << "a print is still out";
    rig.Settle();
    EXPECT_TRUE(rig.engine->Finished());
    EXPECT_EQ(Stored("Q1").state, JournalState::kPrinted);
    EXPECT_EQ(rig.Row("Q2").id, 0) << "taken in after the quit";
    EXPECT_EQ(rig.executor->InFlight(), 0u);
}

// An order's jobs on twenty-one printers start together, and their rows
// share the batch's synced write; the printed marks that come back one
// printer at a time, and the vendor's acceptance, wait for no disk: losing
// one to a power cut costs a marked copy, never a lost one.
TEST_F(PrintEngineTest, AnOrderOnTwentyOnePrintersCostsTwoSyncedWrites) {
    std::vector<std::string> routes{kShouyinTarget};
    for (int i = 0; i < 20; ++i) routes.push_back(std::string(kChufangTarget) + std::to_string(i));
    rig.ports->SetRoutes(routes);
    Start();
    const std::size_t before = rig.store->batches.size();
    rig.engine->Post(ev::TakenIn{"shop01", {"M1", "1"}, JournalSource::kPush, false, true});
    rig.engine->RunOnce();
    ASSERT_TRUE(rig.executor->CompleteFetch());
    rig.engine->RunOnce();
    ASSERT_EQ(rig.executor->prints.size(), routes.size());
    ASSERT_EQ(rig.executor->confirms.size(), 1u);
    while (rig.executor->CompletePrint(*rig.ports)) rig.engine->RunOnce();
    ASSERT_TRUE(rig.executor->CompleteConfirm());
    rig.engine->RunOnce();
    std::vector<bool> synced;
    for (std::size_t i = before; i < rig.store->batches.size(); ++i) synced.push_back(rig.store->batches[i].synced);
    EXPECT_EQ(std::count(synced.begin(), synced.end(), true), 2) << "taken in; handed to the printers and confirmed";
    EXPECT_EQ(synced.size(), 2 + routes.size() + 1);
    EXPECT_EQ(rig.ports->Printed().size(), routes.size());
    EXPECT_EQ(rig.store->confirmations.at("M1").stage, ConfirmationStage::kAccepted);
}

TEST_F(PrintEngineTest, TheSnapshotHoldsTheHistoryNewestFirstAndEachRecentOrdersJobs) {
    rig.ports->SetRoutes({kShouyinTarget, kKitchen});
    Start();
    const std::uint64_t version = rig.Snapshot()->version;
    Push("S1");
    Push("S2");
    auto snapshot = rig.Snapshot();
    EXPECT_GT(snapshot->version, version);
    ASSERT_EQ(snapshot->history.size(), 4u);
    EXPECT_EQ(snapshot->history.front().order_id, "S2");
    EXPECT_GT(snapshot->history.front().id, snapshot->history.back().id);
    EXPECT_EQ(snapshot->OrderJobs("S1").size(), 2u);
    EXPECT_TRUE(snapshot->OrderJobs("none").empty());
    EXPECT_EQ(listener->Last(), snapshot) << "the sign-in is told of each new snapshot";
    EXPECT_TRUE(snapshot->idle);
}

}  // namespace

namespace {

// After a run that met a full disk, a job may have printed while its
// printed mark was refused: until the new-order list was read once, what a
// recovery brings and what the start resumes print marked; then the
// disk's reserve is made again.
TEST_F(PrintEngineTest, AfterARunThatMetAFullDiskRecoveredOrdersPrintMarkedUntilTheListWasRead) {
    Start();
    rig.store->full = true;
    Push("G0");
    ASSERT_TRUE(rig.store->ReserveGivenUp());
    rig.store->full = false;
    Earlier("G1", kMinuteMs);
    Start();
    rig.Post(ev::TakenIn{"shop01", {"G2", "NG2"}, JournalSource::kRecovered, false, false});
    EXPECT_TRUE(rig.store->ReserveGivenUp()) << "kept given up until the list was read";
    rig.Post(ev::Listed{"shop01", {{"G2", "NG2"}}, false, false});
    EXPECT_FALSE(rig.store->ReserveGivenUp());
    rig.Post(ev::TakenIn{"shop01", {"G3", "NG3"}, JournalSource::kRecovered, false, false});
    const std::map<std::string, bool> marks = PrintedMarks();
    EXPECT_EQ(marks, (std::map<std::string, bool>{{"G0", false}, {"G1", true}, {"G2", true}, {"G3", false}}));
}

}  // namespace

namespace {

// Past its give-up time while its order's fetch is still out, a job waits
// for the fetch's end: the engine asks for no tick in the meantime.
TEST_F(PrintEngineTest, AJobPastItsGiveUpWaitsForItsFetchWithoutTicking) {
    Start();
    rig.engine->Post(ev::TakenIn{"shop01", {"W1", "1"}, JournalSource::kPush, false, false});
    rig.engine->RunOnce();
    ASSERT_EQ(rig.executor->fetches.size(), 1u);
    rig.clock->Advance(31min);
    rig.engine->Post(ev::Tick{});
    rig.engine->RunOnce();
    EXPECT_GT(rig.executor->wake, rig.clock->Now());
    rig.Settle();
    EXPECT_EQ(rig.Row("W1").note, kFailGaveUp);
    EXPECT_TRUE(rig.ports->Attempts().empty());
}

}  // namespace

namespace {

TEST(CancellationTargets, AreTheKitchensWithTheTicketOnPaperAndNoCancellationYet) {
    const auto entry = [](const char* target, JournalState state, JournalSource source) {
        JournalEntry row;
        row.target = target;
        row.state = state;
        row.source = source;
        return row;
    };
    const std::vector<JournalEntry> entries{
        entry("shouyin", JournalState::kPrinted, JournalSource::kPush),
        entry("chufang:1", JournalState::kPrinted, JournalSource::kPush),
        entry("chufang:2", JournalState::kWaiting, JournalSource::kPush),
        entry("chufang:3", JournalState::kPrinted, JournalSource::kReprint),
        entry("chufang:4", JournalState::kPrinted, JournalSource::kPush),
        entry("chufang:4", JournalState::kWaiting, JournalSource::kCancellation),
    };
    EXPECT_EQ(CancellationTargets(entries), (std::vector<std::string>{"chufang:1", "chufang:3"}));
}

}  // namespace

namespace {

// Cancelled before its first fetch ended: the sign-in hears that no details
// come and the confirmation waiting for them is given up; the cashier's
// print of it afterwards fetches it first instead of printing a blank receipt.
TEST_F(PrintEngineTest, AnOrderCancelledBeforeItsDetailsCameLeavesNothingWaiting) {
    Start();
    rig.fetcher->SetFailing(true);
    Push("X1", true);
    rig.Post(ev::Cancelled{"shop01", {"X1", "NX1"}, true});
    const std::vector<std::string> told = listener->Told();
    EXPECT_EQ(told, (std::vector<std::string>{"new X1", "details X1 none", "not confirmed X1"}));
    EXPECT_TRUE(rig.store->confirmations.empty());
    EXPECT_EQ(rig.Row("X1").note, kFailOrderCancelled);
    rig.fetcher->SetFailing(false);
    rig.Post(ev::PrintedByHand{"shop01", {"X1", "NX1"}});
    ASSERT_EQ(rig.ports->Printed().size(), 1u);
    EXPECT_EQ(rig.ports->Printed().front().order_id, "X1") << "printed from its details";
    EXPECT_TRUE(rig.Snapshot()->idle);
}

}  // namespace

namespace {

// The time an account waited signed out is not its orders': at its next
// sign-in their fetches and confirmations begin afresh, so that one failed
// fetch then does not give an order's confirmation up.
TEST_F(PrintEngineTest, ASignInAgainGivesTheParkedOrdersFetchesAndConfirmationsAFreshStart) {
    Start();
    Push("Y1", true, "shop02");
    rig.Advance(31min);
    rig.fetcher->SetFailing(true);
    rig.SignIn("shop02");
    rig.fetcher->SetFailing(false);
    rig.Advance(5s);
    EXPECT_EQ(rig.sender->Sent(), std::vector<std::string>{"Y1"});
}

}  // namespace

namespace {

// A sign-in that ends after the next one of the same account began signs
// only itself out.
TEST_F(PrintEngineTest, ALateSignOutOfAnEarlierSignInLeavesTheNextOneSignedIn) {
    Start();
    auto next = rig.SignIn("shop01");
    rig.Post(ev::SignedOut{"shop01", listener});
    EXPECT_TRUE(rig.Snapshot()->SignedIn("shop01"));
    Push("Z1");
    EXPECT_EQ(rig.Row("Z1").state, JournalState::kPrinted);
    rig.Post(ev::SignedOut{"shop01", next});
    EXPECT_FALSE(rig.Snapshot()->SignedIn("shop01"));
}

}  // namespace

namespace {

// Orders taken in are remembered in memory only as long as the journal
// keeps them: one taken in over a week ago is known from the journal.
TEST_F(PrintEngineTest, AnOrderTakenInLongAgoIsKnownFromTheJournal) {
    Start();
    Push("OLD");
    rig.clock->Advance(7 * 24h + 1min);
    rig.engine->Post(ev::TakenIn{"shop01", {"NEW", "2"}, JournalSource::kPush, false, false});
    rig.engine->Post(ev::TakenIn{"shop01", {"OLD", "NOLD"}, JournalSource::kRecovered, false, false});
    rig.Settle();
    const std::vector<std::string> told = listener->Told();
    EXPECT_EQ(std::count(told.begin(), told.end(), "new OLD"), 1);
    EXPECT_EQ(std::count(told.begin(), told.end(), "new NEW"), 1);
    EXPECT_EQ(rig.ports->AttemptsAt("OLD"), 1u);
}

}  // namespace

namespace {

// Cancelled while its ticket is on the printer: an attempt that fails ends
// the job "订单已取消", with no attempt after it.
TEST_F(PrintEngineTest, AJobWhoseOrderIsCancelledDuringItsAttemptEndsWhenTheAttemptFails) {
    Start();
    rig.ports->SetBehaviour(&fake::Ports::Offline);
    rig.engine->Post(ev::TakenIn{"shop01", {"V1", "1"}, JournalSource::kPush, false, false});
    while (rig.executor->prints.empty() && (rig.engine->RunOnce() || rig.executor->CompleteFetch())) {
    }
    ASSERT_EQ(rig.executor->prints.size(), 1u);
    rig.engine->Post(ev::Cancelled{"shop01", {"V1", "1"}, true});
    rig.engine->RunOnce();
    rig.Settle();
    EXPECT_EQ(rig.Row("V1").note, kFailOrderCancelled);
    rig.Advance(1min);
    EXPECT_EQ(rig.ports->AttemptsAt("V1"), 1u);
}

}  // namespace

// The history page pages on past the snapshot's newest entries through the
// last day's orders, newest first, each entry once.
TEST_F(PrintEngineTest, TheNewestEntriesGoOnPastTheHistoryThroughTheRecentOrders) {
    rig.options.history = 3;
    rig.ports->SetRoutes({kShouyinTarget, kKitchen});
    Start();
    for (const char* id : {"a", "b", "c", "d"}) Push(id);
    rig.Settle();
    const auto snapshot = rig.Snapshot();
    ASSERT_EQ(snapshot->history.size(), 3u);
    std::vector<std::int64_t> all;
    for (const char* id : {"d", "c", "b", "a"}) {
        for (const char* target : {kKitchen, kShouyinTarget}) {
            const JournalEntry row = rig.Row(id, target);
            ASSERT_NE(row.id, 0) << id << " " << target;
            all.push_back(row.id);
        }
    }
    std::sort(all.rbegin(), all.rend());
    for (std::size_t count : {std::size_t(2), std::size_t(3), std::size_t(5), std::size_t(8), std::size_t(20)}) {
        std::vector<std::int64_t> ids;
        for (const JournalEntry& entry : snapshot->Newest(count)) ids.push_back(entry.id);
        const std::vector<std::int64_t> expected(all.begin(), all.begin() + std::min(count, all.size()));
        EXPECT_EQ(ids, expected) << count << " asked";
    }
}
