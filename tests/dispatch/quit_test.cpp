// The quit of a signed-in client: whatever the workers are doing, they all
// end at once, and a ticket the quit cut off is marked when printed again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dispatch_fixture.h"
#include "push/cmessagepush_registry.h"
#include "api/cquorvinhttpclient_transport.h"
#include "base/shutdown.h"
#include "print/journal/printjournal.h"
#include "vendorsim/fault_plan.h"

namespace {

class QuitTest : public DispatchTest {
protected:
    void TearDown() override {
        EndShutdown();
        DispatchTest::TearDown();
    }

    // The entry routine's way out; false when a worker or the engine was
    // still busy.
    bool Quit() {
        BeginShutdown();
        AbortTransfers();
        return StopAllMessagePush(5s) && m_engine->Quit(5s);
    }

    JournalEntry KitchenEntry(const std::string& order_id) {
        CPrintJournal journal(m_log.base().File("db/pos.db"));
        journal.Open(JournalNowMs(), 7LL * 24 * 3600 * 1000);
        for (const JournalEntry& entry : journal.Recent(100)) {
            if (entry.order_id == order_id && entry.target != "shouyin") return entry;
        }
        return JournalEntry();
    }
};

TEST_F(QuitTest, EveryWorkerEndsAtTheQuitWhateverItIsWaitingFor) {
    // Each fault outlasts the quit's wait many times over.
    const vendorsim::Fault held{0ms, vendorsim::FaultAnswer::kNormal, "", true};
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // Until the workers are inside what they wait for.
        std::function<bool()> under_way;
        // Part of its ticket may be on paper: the next start prints it again, marked.
        bool ticket_cut;
    };
    const Case cases[] = {
        {"idle", [] {}, nullptr, false},
        {"a confirmation waiting for the vendor",
         [&] {
             SetFlags(false, true, false, false);
             m_sim.faults().Set(kConfirmPath, held);
         },
         [&] { return !RequestedIds(kConfirmPath).empty(); }, false},
        {"details waiting for the vendor",
         [&] {
             SetFlags(false, false, true, false);
             m_sim.faults().Set(kDetailPath, held);
         },
         [&] { return !RequestedIds(kDetailPath).empty(); }, false},
        {"a ticket waiting for the printer's answer",
         [&] {
             SetFlags(false, false, false, true);
             m_kitchen->SetBehaviour(qv::escposview::Behaviour::Jam(20));
         },
         [&] { return m_kitchen->Jams() >= 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        StartDispatcher();
        ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
        std::string order_id;
        if (c.under_way) {
            order_id = m_sim.PushNewOrder().id;
            ASSERT_TRUE(WaitUntil(c.under_way, kLoadedMachineWait)) << LogTail();
        }
        EXPECT_TRUE(Quit()) << LogTail();
        EndShutdown();
        StopDispatcher();
        StopEngine();
        if (c.ticket_cut) {
            const JournalEntry ticket = KitchenEntry(order_id);
            EXPECT_EQ(ticket.state, JournalState::kWaiting);
            EXPECT_TRUE(ticket.reprint);
        }
        m_sim.faults().ClearAll();
        m_kitchen->SetBehaviour(qv::escposview::Behaviour::Normal());
    }
}

}  // namespace
