// A kitchen printer that cannot print hands its tickets to its fallback once
// its delay is over: each ticket on paper once across the two, or marked
// where the dead printer may have printed part of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/engine/engine_rig.h"
#include "support/log_capture.h"

using namespace std::chrono_literals;

namespace {

constexpr char kA[] = "chufang:1";
constexpr char kB[] = "chufang:2";

class KitchenFailoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.ports->SetKitchens({kA, kB});
        rig.ports->SetRoutes({kA});
        rig.ports->SetFallback(kA, kB, 30s);
        rig.Start();
        rig.SignIn();
    }
    void Push(const std::string& id) { rig.Post(ev::TakenIn{"shop01", {id, "N" + id}, JournalSource::kPush}); }

    // Attempts that printed, as "<target> <order>" with "<- <origin>" and "补打" where they apply.
    std::vector<std::string> Paper() {
        std::vector<std::string> paper;
        for (const fake::Ports::Attempt& a : rig.ports->Printed()) {
            paper.push_back(a.target + " " + a.order_id + (a.moved_from.empty() ? "" : " <- " + a.moved_from) +
                            (a.reprint ? " 补打" : ""));
        }
        return paper;
    }
    std::size_t AttemptsOn(const std::string& target, const std::string& order_id) {
        const auto attempts = rig.ports->Attempts();
        return std::count_if(attempts.begin(), attempts.end(), [&](const fake::Ports::Attempt& a) {
            return a.target == target && a.order_id == order_id;
        });
    }
    const PrintTargetStatus* Printer(const std::string& target) {
        m_snapshot = rig.Snapshot();
        for (const PrintTargetStatus& status : m_snapshot->printers) {
            if (status.target == target) return &status;
        }
        return nullptr;
    }

    LogCapture log;
    fake::EngineRig rig;
    std::shared_ptr<const EngineSnapshot> m_snapshot;
};

TEST_F(KitchenFailoverTest, TicketsMoveOnceTheDelayIsOverAndComeBackForNewOrdersOnly) {
    rig.ports->SetBehaviour(kA, &fake::Ports::Refuses);
    Push("1");
    Push("2");
    rig.Advance(29'900ms);
    EXPECT_TRUE(Paper().empty());
    EXPECT_EQ(Printer(kA)->moved_to, "");

    rig.Advance(200ms);
    EXPECT_EQ(Paper(), (std::vector<std::string>{"chufang:2 1 <- chufang:1", "chufang:2 2 <- chufang:1"}));
    // Journaled as the fallback's jobs, their origin kept; the dead printer's
    // entries say where their tickets went.
    EXPECT_EQ(rig.Row("1", kB).moved_from, kA);
    EXPECT_EQ(rig.Row("1", kB).state, JournalState::kPrinted);
    EXPECT_EQ(rig.Row("1", kA).state, JournalState::kFailed);
    EXPECT_EQ(rig.Row("1", kA).note, std::string(kMovedToNote) + kB);
    EXPECT_EQ(Printer(kA)->moved_to, kB);
    EXPECT_EQ(Printer(kA)->waiting, 0u);
    const std::size_t triedOnA = AttemptsOn(kA, "1") + AttemptsOn(kA, "2");

    // While it is still down, new tickets go straight across.
    Push("3");
    EXPECT_EQ(Paper().back(), "chufang:2 3 <- chufang:1");

    // Back: it is found by a look, and the next order prints on it again.
    rig.ports->SetBehaviour(kA, &fake::Ports::Prints);
    rig.Advance(1500ms);
    EXPECT_EQ(Printer(kA)->moved_to, "");
    Push("4");
    EXPECT_EQ(Paper().back(), "chufang:1 4");
    // Nothing that moved was tried on it again.
    EXPECT_EQ(AttemptsOn(kA, "1") + AttemptsOn(kA, "2"), triedOnA);
    EXPECT_EQ(AttemptsOn(kA, "3"), 0u);
    // A retry of a moved entry would be its second copy.
    rig.Post(ev::Retry{rig.Row("1", kA).id});
    rig.Advance(10s);
    EXPECT_EQ(Paper().size(), 4u);
    EXPECT_EQ(log.Count("kitchen printer back, new tickets print on it again: chufang:1"), 1);
}

// A ticket the dead printer may have printed part of moves marked, so the
// cook at the other station knows it may be a second copy.
TEST_F(KitchenFailoverTest, ATicketCutShortMovesMarked) {
    rig.ports->SetBehaviour(kA, &fake::Ports::CutShort);
    Push("1");
    rig.ports->SetBehaviour(kA, &fake::Ports::Refuses);
    Push("2");
    rig.Advance(31s);
    EXPECT_EQ(Paper(), (std::vector<std::string>{"chufang:2 1 <- chufang:1 补打", "chufang:2 2 <- chufang:1"}));
}

TEST_F(KitchenFailoverTest, WithoutAUsableFallbackTheTicketsWait) {
    const struct {
        const char* name;
        std::string to;
        bool removed;
    } cases[] = {
        {"no fallback", "", false},
        {"itself", kA, false},
        {"a deleted fallback", kB, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::EngineRig other;
        other.ports->SetKitchens({kA, kB});
        other.ports->SetRoutes({kA});
        other.ports->SetFallback(kA, c.to, 30s);
        if (c.removed) other.ports->Remove(kB);
        other.ports->SetBehaviour(kA, &fake::Ports::Refuses);
        other.Start();
        other.SignIn();
        other.Post(ev::TakenIn{"shop01", {"1", "N1"}, JournalSource::kPush});
        other.Advance(120s);
        EXPECT_TRUE(other.ports->Printed().empty());
        EXPECT_EQ(other.Row("1", kA).state, JournalState::kWaiting);
    }
}

// The fallback dying too keeps the moved tickets with it: none goes back,
// none moves on; each comes out once it is back, and the first printer's
// return meanwhile changes nothing for them.
TEST_F(KitchenFailoverTest, TheFallbackDyingTooKeepsWhatMoved) {
    rig.ports->SetFallback(kB, kA, 30s);
    rig.ports->SetBehaviour(kA, &fake::Ports::Refuses);
    Push("1");
    rig.ports->SetBehaviour(kB, &fake::Ports::Refuses);
    rig.Advance(31s);
    EXPECT_EQ(rig.Row("1", kB).moved_from, kA);
    const std::size_t triedOnA = AttemptsOn(kA, "1");
    rig.ports->SetBehaviour(kA, &fake::Ports::Prints);
    rig.Advance(90s);
    EXPECT_EQ(AttemptsOn(kA, "1"), triedOnA);
    EXPECT_EQ(rig.Row("1", kB).state, JournalState::kWaiting);
    rig.ports->SetBehaviour(kB, &fake::Ports::Prints);
    rig.Advance(70s);
    EXPECT_EQ(Paper(), (std::vector<std::string>{"chufang:2 1 <- chufang:1"}));
}

// A restart finds the moved ticket the fallback's and prints it there, with
// the dead printer's tickets and layout, once.
TEST_F(KitchenFailoverTest, AMovedTicketIsTheFallbacksAfterARestart) {
    rig.ports->SetBehaviour(kA, &fake::Ports::Refuses);
    rig.ports->SetBehaviour(kB, &fake::Ports::Offline);
    Push("1");
    rig.Advance(31s);
    ASSERT_EQ(rig.Row("1", kB).moved_from, kA);
    const std::size_t triedOnA = AttemptsOn(kA, "1");
    rig.Start();
    rig.SignIn();
    rig.ports->SetBehaviour(kB, &fake::Ports::Prints);
    rig.ports->SetBehaviour(kA, &fake::Ports::Prints);
    rig.Advance(5s);
    EXPECT_EQ(Paper(), (std::vector<std::string>{"chufang:2 1 <- chufang:1"}));
    EXPECT_EQ(AttemptsOn(kA, "1"), triedOnA);
}

// Deleted in the settings while its tickets wait on the fallback: they end
// as its own would, instead of being tried until the give-up time.
TEST_F(KitchenFailoverTest, MovedTicketsOfADeletedPrinterEndAsItsOwn) {
    rig.ports->SetBehaviour(kA, &fake::Ports::Refuses);
    rig.ports->SetBehaviour(kB, &fake::Ports::Offline);
    Push("1");
    rig.Advance(31s);
    ASSERT_EQ(rig.Row("1", kB).moved_from, kA);
    rig.ports->Remove(kA);
    rig.Advance(2s);
    EXPECT_EQ(rig.Row("1", kB).state, JournalState::kFailed);
    EXPECT_EQ(rig.Row("1", kB).note, kFailPrinterDeleted);
}

// A cancelled order's moved ticket is taken back where it came out, as the
// ticket of the kitchen it was for; that kitchen, which printed nothing of
// it, gets none, and the fallback's own ticket gets its own.
TEST_F(KitchenFailoverTest, AMovedTicketIsCancelledWhereItCameOut) {
    rig.ports->SetRoutes({kA, kB});
    rig.ports->SetBehaviour(kA, &fake::Ports::Refuses);
    Push("1");
    rig.Advance(31s);
    rig.Post(ev::Cancelled{"shop01", {"1", "N1"}, true});
    std::vector<std::string> cancellations;
    for (const fake::Ports::Attempt& a : rig.ports->Printed()) {
        if (a.cancellation) cancellations.push_back(a.target + (a.moved_from.empty() ? "" : " <- " + a.moved_from));
    }
    std::sort(cancellations.begin(), cancellations.end());
    EXPECT_EQ(cancellations, (std::vector<std::string>{"chufang:2", "chufang:2 <- chufang:1"}));
    // A second word of it changes nothing.
    rig.Post(ev::Cancelled{"shop01", {"1", "N1"}, true});
    EXPECT_EQ(rig.ports->Printed().size(), 4u);
}

TEST_F(KitchenFailoverTest, TheReceiptPrinterTakesThemLikeAnyFallback) {
    rig.ports->SetFallback(kA, kShouyinTarget, 60s);
    rig.ports->SetBehaviour(kA, &fake::Ports::Refuses);
    Push("1");
    rig.Advance(59s);
    EXPECT_TRUE(Paper().empty());
    rig.Advance(2s);
    EXPECT_EQ(Paper(), (std::vector<std::string>{"shouyin 1 <- chufang:1"}));
}

}  // namespace
