#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dispatch_fixture.h"
#include "escposview/decoder.h"
#include "escposview/text_format.h"
#include "push/cmessagepush_registry.h"
#include "vendorsim/fault_plan.h"

namespace {

using DispatchLifecycleTest = DispatchTest;

std::string ReadableJob(const qv::escposview::Job& job) {
    return qv::escposview::FormatText(qv::escposview::Decode(job.bytes));
}

TEST_F(DispatchLifecycleTest, StopDropsQueuedJobsAndLetsTheTakenOneFinish) {
    // A slow confirmation keeps the worker busy while nine more wait.
    m_sim.faults().Set(kConfirmPath, {300ms, vendorsim::FaultAnswer::kNormal, ""});
    StartDispatcher();
    std::vector<std::string> ids;
    for (int i = 0; i < 10; ++i) ids.push_back(PlaceOrder().Text("id"));
    for (const std::string& id : ids) m_push->AddConfirmTask(id);
    ASSERT_TRUE(WaitUntil([&] { return RequestedIds(kConfirmPath).size() == 1; }, kLoadedMachineWait));

    StopDispatcher();
    // The confirmation under way is the engine's: it gets its answer after
    // the stop, and nothing queued behind it goes out then.
    EXPECT_TRUE(WaitUntil([&] { return m_sim.book().Find(ids[0])->state == vendorsim::OrderState::kConfirmed; },
                          kLoadedMachineWait));
    EXPECT_EQ(RequestedIds(kConfirmPath), std::vector<std::string>{ids[0]});
    EXPECT_EQ(m_log.Count("auto confirm failed"), 0);
    EXPECT_EQ(m_sim.book().Find(ids[1])->state, vendorsim::OrderState::kOpen);
}

// The entry routine's last call before the process exits.
TEST_F(DispatchLifecycleTest, StopAllEndsRunningWorkersBeforeExit) {
    m_sim.faults().Set(kConfirmPath, {300ms, vendorsim::FaultAnswer::kNormal, ""});
    SetFlags(true, true, true, true);
    StartDispatcher(MessagePushIntervals());
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    m_sim.PushNewOrder();
    ASSERT_TRUE(WaitUntil([&] { return !RequestedIds(kConfirmPath).empty(); }, kLoadedMachineWait));

    EXPECT_TRUE(StopAllMessagePush(5s));
    // Nobody is left to free it until its owner's Stop.
    EXPECT_FALSE(WaitFreed(0ms));
    StopDispatcher();
    EXPECT_TRUE(StopAllMessagePush(0ms));
}

// Past StopAll the process tears down what a dispatcher being freed may
// still touch, so the worker that frees it must be done first.
TEST_F(DispatchLifecycleTest, StopAllWaitsUntilAStoppedDispatcherHasFreedItself) {
    // Shared: without the wait the callback outlives the test.
    auto freed = std::make_shared<std::atomic<bool>>(false);
    StartEngine();
    MessagePushOptions options;
    options.engine = &m_engine->Engine();
    options.intervals = FastIntervals();
    options.sound = m_sound;
    options.on_freed = [freed] {
        std::this_thread::sleep_for(300ms);
        *freed = true;
    };
    auto* push = new CMessagePush(std::move(options));
    push->Start();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));

    push->Stop();
    EXPECT_TRUE(StopAllMessagePush(5s));
    EXPECT_TRUE(*freed) << "StopAll returned while the dispatcher was being freed";
}

TEST_F(DispatchLifecycleTest, PushedOrderRingsIsConfirmedAndPrintsOnBothPrinters) {
    SetFlags(true, true, true, true);
    // The desktop's own sound service: on a machine without a sound device
    // it fails, and says so once.
    StartDispatcher(FastIntervals(), qv::os::DesktopSoundPlayer());
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    const vendorsim::PushedOrder pushed = m_sim.PushNewOrder();
    const vendorsim::Order order = *m_sim.book().Find(pushed.id);

    ASSERT_TRUE(m_usb->WaitForJobs(1, kLoadedMachineWait));
    ASSERT_TRUE(m_kitchen->WaitForJobs(1, kLoadedMachineWait));
    ASSERT_TRUE(WaitUntil(
        [&] { return m_sim.book().Find(pushed.id)->state == vendorsim::OrderState::kConfirmed; }, kLoadedMachineWait));

    const std::string receipt = ReadableJob(m_usb->Jobs()[0]);
    EXPECT_NE(receipt.find("#" + order.Text("restaurant_number")), std::string::npos) << receipt;
    EXPECT_NE(receipt.find(order.order_item.at(0).food_name), std::string::npos) << receipt;
    const std::string ticket = ReadableJob(m_kitchen->Jobs()[0]);
    EXPECT_NE(ticket.find("派工单"), std::string::npos) << ticket;
    EXPECT_NE(ticket.find(order.order_item.at(0).food_name), std::string::npos) << ticket;
    EXPECT_LE(m_log.Count("new order sound failed"), 1);
}

}  // namespace
