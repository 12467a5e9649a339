/*
 * Checks what one pushed order sets off under each mix of settings: sound, confirmation, detail
 * fetch, receipt and kitchen ticket. The tests start the dispatcher and wait for its push
 * connection before they push, since a frame sent with no client connected would reach nobody.
 * They then wait for an effect that must come and compare exact totals, so that an extra sound,
 * request or print shows up as well as a lacking one. The later tests replace the detail answer,
 * the retry pauses or the sound player to follow failures and timing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <thread>
#include <vector>

#include "dispatch_fixture.h"
#include "base/loginit.h"
#include "print/journal/printjournal.h"
#include "vendorsim/fault_plan.h"

namespace {

using DispatchRoutingTest = DispatchTest;

// Settings are changed while the dispatcher runs, so the test also shows that they are read for
// each order and not just at the start.
TEST_F(DispatchRoutingTest, VoiceAndConfirmFollowTheirSettingsAndPrintingAlwaysQueues) {
    struct Case {
        bool voice;
        bool autoconfirm;
    };
    // The totals run on from case to case: plays 1, 1, 2, 2, confirmations 0, 1, 2, 2 and tickets
    // 1, 2, 3, 4.
    const Case cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));

    std::size_t plays = 0;
    std::vector<std::string> confirmed;
    std::size_t tickets = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "voice " << c.voice << ", auto-confirm " << c.autoconfirm);
        // The kitchen ticket shows that the print job was queued and done.
        SetFlags(c.voice, c.autoconfirm, false, true);
        const vendorsim::PushedOrder order = m_sim.PushNewOrder();
        // Exactly one client got the frame; without this check a lost push would show only as a
        // timeout further down.
        ASSERT_EQ(order.clients, 1u);
        if (c.voice) ++plays;
        if (c.autoconfirm) confirmed.push_back(order.id);
        ++tickets;
        // In the last case voice and confirmation are both off and their totals do not move, so
        // the ticket alone shows that the order was handled.
        ASSERT_TRUE(m_kitchen->WaitForJobs(tickets, kLoadedMachineWait));
        ASSERT_TRUE(m_sound->WaitForPlays(plays, kLoadedMachineWait));
        // At least, not exactly: a surplus request ends the wait and is then reported by the
        // comparison of ids below.
        ASSERT_TRUE(WaitUntil([&] { return RequestedIds(kConfirmPath).size() >= confirmed.size(); }, kLoadedMachineWait));
        EXPECT_EQ(m_sound->Plays().size(), plays);
        EXPECT_EQ(RequestedIds(kConfirmPath), confirmed);
    }
    for (const auto& play : m_sound->Plays()) {
        EXPECT_EQ(play.path, GetResourceDir() + "/music/new_wamai_order.wav");
    }
    EXPECT_EQ(m_usb->JobCount(), 0u);
}

TEST_F(DispatchRoutingTest, PrintJobsGoToThePrintersThatAreOn) {
    struct Case {
        bool printer;
        bool chufang;
    };
    // Expected totals after each case are receipts 1, 1, 2, tickets 0, 1, 2 and fetches 1, 2, 3.
    // Both printers off is left to the next test, as it gives no print to wait for.
    const Case cases[] = {{true, false}, {false, true}, {true, true}};
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));

    std::size_t receipts = 0;
    std::size_t tickets = 0;
    std::size_t fetches = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "printer " << c.printer << ", kitchen " << c.chufang);
        SetFlags(false, false, c.printer, c.chufang);
        const vendorsim::PushedOrder order = m_sim.PushNewOrder();
        // A bool adds 0 or 1, so a printer that is off keeps its old total and the wait on it asks
        // for nothing new.
        receipts += c.printer;
        tickets += c.chufang;
        ++fetches;
        ASSERT_TRUE(m_usb->WaitForJobs(receipts, kLoadedMachineWait));
        ASSERT_TRUE(m_kitchen->WaitForJobs(tickets, kLoadedMachineWait));
        EXPECT_EQ(m_usb->JobCount(), receipts);
        EXPECT_EQ(m_kitchen->JobCount(), tickets);
        // One fetch serves both printers.
        EXPECT_EQ(RequestedIds(kDetailPath).size(), fetches);
        EXPECT_EQ(RequestedIds(kDetailPath).back(), order.id);
    }
}

TEST_F(DispatchRoutingTest, BothPrintersOffFetchesAndPrintsNothing) {
    // Voice is on only to give the test a sign that the push was handled, since nothing is to be
    // printed.
    SetFlags(true, false, false, false);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    m_sim.PushNewOrder();
    // A print asked for directly, without a push, must obey the same two settings.
    m_push->AddPrintTask("from-a-print-button", "1");

    // The sound comes once the push's order was taken in; nothing of it was
    // queued if the engine has nothing to do then.
    ASSERT_TRUE(m_sound->WaitForPlays(1, kLoadedMachineWait));
    ASSERT_TRUE(WaitUntil([&] { return m_push->PrintEngineIdle(); }, kLoadedMachineWait));
    EXPECT_TRUE(m_sim.requests().To(kDetailPath).empty());
    EXPECT_EQ(m_usb->JobCount(), 0u);
    EXPECT_EQ(m_kitchen->JobCount(), 0u);
}

// Answers that carry no usable order: fetched again with a growing pause,
// given up at the limit, never printed blank; the journal says failed.
TEST_F(DispatchRoutingTest, UnusableDetailAnswerIsRetriedThenGivenUpAndNothingPrinted) {
    struct Case {
        const char* name;
        vendorsim::FaultAnswer answer;
        std::string body;
    };
    const Case cases[] = {
        {"not json", vendorsim::FaultAnswer::kBody, "not json"},
        {"empty data", vendorsim::FaultAnswer::kBody, R"({"errcode":0,"errmsg":"","data":{}})"},
        {"another order", vendorsim::FaultAnswer::kBody,
         R"({"errcode":0,"errmsg":"","data":{"id":"1","order_no":"1","order_item":[]}})"},
    };
    MessagePushIntervals intervals = FastIntervals();
    // Time for several retries even when a loaded machine stalls the fetcher.
    m_engine_options.engine.give_up = 1s;
    SetFlags(false, false, true, true);
    StartDispatcher(intervals);
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sim.faults().Set(kDetailPath, {0ms, c.answer, c.body});
        const vendorsim::PushedOrder failed = m_sim.PushNewOrder();
        // Opened on the database file under the test's own directory, to read the recorded job
        // states from outside the dispatcher.
        CPrintJournal journal(m_log.base().File("db/pos.db"));
        ASSERT_TRUE(journal.Open(JournalNowMs(), 3600000));
        // Both printers' jobs end for want of details, whichever of the
        // fetcher and the lane reaches the give-up first.
        ASSERT_TRUE(WaitUntil(
            [&] {
                // Read afresh at each poll. Failed entries of the earlier cases are still in the
                // journal, so the count is narrowed to this order's id; 2 stands for one receipt
                // job and one ticket job.
                const auto entries = journal.Since(0);
                return std::count_if(entries.begin(), entries.end(), [&](const JournalEntry& e) {
                           return e.order_id == failed.id && e.state == JournalState::kFailed &&
                                  e.note == kFailNoDetails;
                       }) == 2;
            },
            kLoadedMachineWait));
        const std::vector<std::string> fetched = RequestedIds(kDetailPath);
        // The first fetch and at least two retries. Pauses of at most 100 ms within a give-up of 1
        // s leave room for about ten, so 3 allows for a slow machine.
        EXPECT_GE(std::count(fetched.begin(), fetched.end(), failed.id), 3);
    }

    // The next order prints, and alone: the failed ones left no blank receipt
    // or ticket before it.
    m_sim.faults().Clear(kDetailPath);
    const vendorsim::PushedOrder next = m_sim.PushNewOrder();
    ASSERT_TRUE(m_usb->WaitForJobs(1, kLoadedMachineWait));
    ASSERT_TRUE(m_kitchen->WaitForJobs(1, kLoadedMachineWait));
    // Idle first, then count: a surplus job still under way would otherwise be missed by the two
    // checks below.
    ASSERT_TRUE(WaitUntil([&] { return m_push->PrintEngineIdle(); }, kLoadedMachineWait));
    EXPECT_EQ(m_usb->JobCount(), 1u);
    EXPECT_EQ(m_kitchen->JobCount(), 1u);
    EXPECT_EQ(RequestedIds(kDetailPath).back(), next.id);
}

TEST_F(DispatchRoutingTest, FetchThatSucceedsOnRetryPrintsOnce) {
    m_sim.faults().Set(kDetailPath, {0ms, vendorsim::FaultAnswer::kHttp500, ""});
    // Widens the gap between the failed fetch and its retry, so the fault can be cleared in
    // between; with the fixture's 20 ms the retry could meet it again. The log text awaited below
    // contains this number, so the two change together.
    m_engine_options.engine.retry_first = 300ms;
    SetFlags(false, false, true, false);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    const vendorsim::PushedOrder order = m_sim.PushNewOrder();

    // Cleared once the client has its failed answer, well before the retry.
    ASSERT_TRUE(WaitForLog("order detail fetch failed, retry in 300 ms, order no:" + order.order_no, 1, kLoadedMachineWait));
    m_sim.faults().Clear(kDetailPath);
    ASSERT_TRUE(m_usb->WaitForJobs(1, kLoadedMachineWait));
    // Two requests for the same id: the one answered with an error and the retry that brought the
    // order.
    EXPECT_EQ(RequestedIds(kDetailPath), std::vector<std::string>(2, order.id));
    EXPECT_EQ(m_log.Count("order detail fetch given up"), 0);
}

TEST_F(DispatchRoutingTest, SoundsOfOrdersArrivingTogetherAreSpacedOut) {
    MessagePushIntervals intervals = FastIntervals();
    // The fixture's default is 0 ms, with which this test would have nothing to measure.
    intervals.voice_spacing = 150ms;
    SetFlags(true, false, false, false);
    StartDispatcher(intervals);
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    // Hand-made texts sent back to back, without placing orders in the book. That is enough here,
    // as only the sound is on.
    for (int i = 0; i < 3; ++i) m_sim.push().PushText(NewOrderText(std::to_string(i), "1"));

    ASSERT_TRUE(m_sound->WaitForPlays(3, kLoadedMachineWait));
    const auto plays = m_sound->Plays();
    ASSERT_EQ(plays.size(), 3u);
    // Three plays have two gaps, and each is checked by itself: gaps of 290 ms and 10 ms would add
    // up to the right total and still be wrong.
    EXPECT_GE(plays[1].at - plays[0].at, intervals.voice_spacing);
    EXPECT_GE(plays[2].at - plays[1].at, intervals.voice_spacing);
}

TEST_F(DispatchRoutingTest, SoundFailureIsLoggedOnceNotForEveryOrder) {
    // This player reports failure but still records the calls made to it, which is what the wait
    // below relies on.
    auto failing = std::make_shared<RecordingSound>(true);
    SetFlags(true, false, false, false);
    StartDispatcher(FastIntervals(), failing);
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    for (int i = 0; i < 3; ++i) m_sim.push().PushText(NewOrderText(std::to_string(i), "1"));

    // Three recorded plays show that the player is tried again after a failure, so the single log
    // line does not come from giving up on sound.
    ASSERT_TRUE(failing->WaitForPlays(3, kLoadedMachineWait));
    EXPECT_EQ(m_log.Count("new order sound failed: Not available"), 1);
}

}  // namespace
