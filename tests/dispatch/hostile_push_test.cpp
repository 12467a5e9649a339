#include <algorithm>
#include <map>
#include <thread>

#include "dispatch_fixture.h"

namespace {

// Ids of their own in every run: the process remembers the orders it took in.
class HostilePushTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        static long long first = 370000;
        m_sim.book().NumberNewOrdersFrom(first += 1000);
    }
};

// Frames forged for orders in every state the vendor has, for one whose state
// reads empty or unknown, and for an id the vendor does not know: only the
// order waiting for the shop is printed and confirmed.
TEST_F(HostilePushTest, OnlyAnOrderWaitingForTheShopIsPrintedAndConfirmed) {
    const char* const states[] = {"未处理", "已确认", "配送中", "交易成功", "交易失败", "已取消", "退款中", "", "待定"};
    std::vector<vendorsim::Order> orders;
    for (const char* state : states) {
        vendorsim::Order order = PlaceOrder();
        order.text["order_status"] = state;
        m_sim.book().Put(order);
        orders.push_back(order);
    }
    SetFlags(false, true, true, true);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    for (const vendorsim::Order& order : orders) {
        m_sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
    }
    m_sim.push().PushText(NewOrderText("9" + orders[0].Text("id"), "9" + orders[0].Text("order_no")));

    ASSERT_TRUE(WaitForLog("order status not for print", static_cast<int>(orders.size()) - 1, kLoadedMachineWait))
        << LogTail();
    ASSERT_TRUE(m_usb->WaitForJobs(1, kLoadedMachineWait));
    ASSERT_TRUE(m_kitchen->WaitForJobs(1, kLoadedMachineWait));
    ASSERT_TRUE(WaitUntil([&] { return !RequestedIds(kConfirmPath).empty(); }, kLoadedMachineWait));
    ASSERT_TRUE(WaitForLog("auto confirm not sent", static_cast<int>(orders.size()) - 1, kLoadedMachineWait));
    // Long enough for a wrongly sent confirmation or ticket to show.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(RequestedIds(kConfirmPath), std::vector<std::string>{orders[0].Text("id")});
    EXPECT_EQ(m_usb->JobCount(), 1u);
    EXPECT_EQ(m_kitchen->JobCount(), 1u);
    for (std::size_t i = 1; i < orders.size(); ++i) {
        EXPECT_EQ(m_push->GetOrderPrintJobs(orders[i].Text("id")).front().state, JournalState::kFailed) << states[i];
    }
}

// With nothing to print the details are still fetched for the confirmation,
// once, and it waits for them.
TEST_F(HostilePushTest, WithPrintingOffTheConfirmationStillWaitsForTheDetails) {
    vendorsim::Order taken = PlaceOrder();
    taken.text["order_status"] = "已确认";
    m_sim.book().Put(taken);
    const vendorsim::Order open = PlaceOrder();
    SetFlags(false, true, false, false);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    m_sim.push().PushText(NewOrderText(taken.Text("id"), taken.Text("order_no")));
    m_sim.push().PushText(NewOrderText(open.Text("id"), open.Text("order_no")));
    ASSERT_TRUE(WaitUntil([&] { return !RequestedIds(kConfirmPath).empty(); }, kLoadedMachineWait)) << LogTail();
    ASSERT_TRUE(WaitForLog("auto confirm not sent, order status: 已确认", 1, kLoadedMachineWait));
    EXPECT_EQ(RequestedIds(kConfirmPath), std::vector<std::string>{open.Text("id")});
    EXPECT_EQ(RequestedIds(kDetailPath).size(), 2u);
}

// The cashier printed the order before its push came: the details fetched
// for that print decide the confirmation, with no second fetch.
TEST_F(HostilePushTest, APushAfterTheCashiersPrintIsConfirmedFromThatPrintsDetails) {
    const vendorsim::Order order = PlaceOrder();
    SetFlags(false, true, true, false);
    StartDispatcher();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    m_push->AddPrintTask(order.Text("id"), order.Text("order_no"));
    ASSERT_TRUE(m_usb->WaitForJobs(1, kLoadedMachineWait));
    m_sim.push().PushText(NewOrderText(order.Text("id"), order.Text("order_no")));
    ASSERT_TRUE(WaitUntil([&] { return !RequestedIds(kConfirmPath).empty(); }, kLoadedMachineWait)) << LogTail();
    EXPECT_EQ(RequestedIds(kConfirmPath), std::vector<std::string>{order.Text("id")});
}

// 550 forged frames, then a real order: beyond the flood bound its frame is
// a hint, and the new-order list brings it in. Each forged id the vendor
// refused is fetched once and never confirmed.
TEST_F(HostilePushTest, AFloodOfForgedFramesDoesNotKeepARealOrderOffThePaper) {
    SetFlags(false, true, true, false);
    MessagePushIntervals intervals = FastIntervals();
    intervals.flood_recheck = 300ms;
    // The real order's job waits behind the bound's worth of detail fetches,
    // which a loaded machine can stretch past the usual give-up.
    m_engine_options.engine.give_up = kLoadedMachineWait;
    StartDispatcher(intervals);
    ASSERT_TRUE(m_sim.push().WaitForClients(1, kLoadedMachineWait));
    static int run = 0;
    const std::string forged = "8" + std::to_string(++run);
    for (int i = 0; i < 550; ++i) {
        const std::string id = forged + std::to_string(1000 + i);
        m_sim.push().PushText(NewOrderText(id, id));
    }
    ASSERT_TRUE(WaitForLog("push flood: ", 1, kLoadedMachineWait)) << LogTail();
    const vendorsim::PushedOrder real = m_sim.PushNewOrder();
    ASSERT_TRUE(m_usb->WaitForJobs(1, kLoadedMachineWait)) << LogTail();
    ASSERT_TRUE(WaitUntil([&] { return !RequestedIds(kConfirmPath).empty(); }, kLoadedMachineWait));
    EXPECT_EQ(RequestedIds(kConfirmPath), std::vector<std::string>{real.id});
    ASSERT_TRUE(WaitForLog("not asked for again today", 200, kLoadedMachineWait)) << LogTail();
    std::map<std::string, int> fetches;
    for (const std::string& id : RequestedIds(kDetailPath)) ++fetches[id];
    EXPECT_EQ(fetches[real.id], 1);
    fetches.erase(real.id);
    EXPECT_EQ(fetches.size(), 200u) << "the bound's worth of forged ids was taken in";
    for (const auto& fetch : fetches) EXPECT_EQ(fetch.second, 1) << fetch.first;
    // Named again, a refused id costs nothing.
    const std::size_t asked = RequestedIds(kDetailPath).size();
    m_sim.push().PushText(NewOrderText(fetches.begin()->first, fetches.begin()->first));
    m_sim.push().PushText(NewOrderText(real.id, real.order_no));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(RequestedIds(kDetailPath).size(), asked);
}

}  // namespace
