// The print engine over the real journal in db/pos.db: its batches are
// what a start after a crash reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/journal/printjournal.h"
#include "support/engine/engine_rig.h"
#include "support/log_capture.h"

namespace {

class EngineJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal = std::make_shared<CPrintJournal>(log.base().File("db/pos.db"));
        rig.options.store = journal;
    }
    void Start() {
        rig.Start();
        rig.SignIn("shop01");
    }

    LogCapture log;
    fake::EngineRig rig;
    std::shared_ptr<CPrintJournal> journal;
};

// An order on twenty-one printers, and a restart while half of its tickets
// are still out: what printed is not printed again, what was on its way
// prints again marked, and the confirmation already accepted is not sent again.
TEST_F(EngineJournalTest, AStartAfterACrashReadsBackWhatTheBatchesWrote) {
    std::vector<std::string> routes{kShouyinTarget};
    for (int i = 0; i < 20; ++i) routes.push_back(std::string(kChufangTarget) + std::to_string(i));
    rig.ports->SetRoutes(routes);
    Start();
    rig.engine->Post(ev::TakenIn{"shop01", {"J1", "1"}, JournalSource::kPush, false, true});
    rig.engine->RunOnce();
    ASSERT_TRUE(rig.executor->CompleteFetch());
    rig.engine->RunOnce();
    ASSERT_EQ(rig.executor->prints.size(), routes.size());
    ASSERT_TRUE(rig.executor->CompleteConfirm());
    for (int i = 0; i < 10; ++i) {
        rig.executor->CompletePrint(*rig.ports);
        rig.engine->RunOnce();
    }
    ASSERT_EQ(rig.ports->Printed().size(), 10u);

    journal = std::make_shared<CPrintJournal>(log.base().File("db/pos.db"));
    rig.options.store = journal;
    Start();
    EXPECT_EQ(rig.ports->Printed().size(), routes.size());
    std::size_t marked = 0;
    for (const fake::Ports::Attempt& attempt : rig.ports->Printed()) marked += attempt.reprint;
    EXPECT_EQ(marked, 11u) << "the ones cut off by the crash";
    for (const JournalEntry& entry : journal->OfOrder("J1")) EXPECT_EQ(entry.state, JournalState::kPrinted);
    EXPECT_EQ(rig.sender->Sent().size(), 1u);
    EXPECT_TRUE(journal->ConfirmedHere("J1"));
    EXPECT_TRUE(journal->PendingConfirmations().empty());
}

}  // namespace
