// The lists without the server: today's orders from the book, their details
// and prints from it, and the server's lists back by themselves.
#include <gtest/gtest.h>

#include "api/cwaimaiorder.h"
#include "api/orderbookday.h"
#include "print/journal/orderbookfeed.h"
#include "wnd/main_wnd_fixture.h"
#include "ui/windows/offlineorders.h"
#include "wnd/platform_time_zone.h"

namespace {

class OfflineOrdersTest : public MainWndFixture {
protected:
    OfflineOrdersTest() {
        EXPECT_TRUE(orderbook::Start(log.base().File("db/pos.db"), WallClockMs));
        OfflineOrders::SetProbeInterval(200);
    }
    ~OfflineOrdersTest() override {
        OfflineOrders::SetProbeInterval(10000);
        orderbook::Stop();
    }
    void ServerDown() {
        vendorsim::Fault fault;
        fault.answer = vendorsim::FaultAnswer::kHttp500;
        sim.faults().Set(vendorsim::FaultPlan::kAllPaths, fault);
    }
    CControlUI* Button(int row, const wchar_t* name) { return Row(row)->FindSubControl(name); }

    PlatformTimeZone zone;
};

TEST_F(OfflineOrdersTest, TodaysOrdersComeFromTheBookUntilTheServerAnswersAgain) {
    const std::vector<std::string> ids = OnlyNewOrders(3);
    // Two of them were fetched in full (printed, opened); the third never was.
    for (int i = 0; i < 2; ++i) {
        const vendorsim::Order placed = *sim.book().Find(ids[i]);
        CWaimaiOrder order;
        ASSERT_TRUE(order.InitData(ids[i], placed.Text("order_no")));
    }
    orderbook::Flush();
    ASSERT_TRUE(OpenMain());
    ASSERT_EQ(RowIds(), ids);

    ServerDown();
    ASSERT_TRUE(Click(L"waimai_confirmed_switch"));
    ASSERT_TRUE(Visible(L"waimai_order_list_local"));
    ASSERT_TRUE(Click(L"waimai_order_list_local"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return RowIds() == std::vector<std::string>{ids[0], ids[1]}; }, 5000));
    EXPECT_TRUE(List()->IsSearching());
    EXPECT_TRUE(Button(0, L"waimai_order_list_mark")->IsVisible());
    EXPECT_TRUE(Button(0, L"waimai_order_list_confirme")->IsVisible());
    EXPECT_FALSE(Button(0, L"waimai_order_list_confirme")->IsEnabled());
    EXPECT_EQ(Button(0, L"waimai_order_list_confirme")->GetToolTip(), L"服务器不可用");
    EXPECT_TRUE(Button(0, L"waimai_order_list_print")->IsEnabled());
    EXPECT_FALSE(Visible(L"waimai_order_list_local"));

    // The details open from the book, their actions waiting for the server.
    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_info"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return SwitchPage() == 1; }, 5000));
    EXPECT_EQ(InfoPage()->GetOrder().id, ids[0]);
    EXPECT_FALSE(M().FindControl(L"waimai_order_info_page_confirme")->IsEnabled());
    EXPECT_TRUE(M().FindControl(L"waimai_order_info_page_print")->IsEnabled());
    EXPECT_NE(Notice().find(L"显示本地记录"), std::wstring::npos) << Notice();
    UiTest::SimulateKey(main, VK_ESCAPE);
    ASSERT_TRUE(UiTest::WaitFor([&] { return SwitchPage() == 0 && RowIds().size() == 2; }, 5000));

    sim.faults().ClearAll();
    // The list the tab shows, fetched again: the shop has no confirmed orders.
    ASSERT_TRUE(UiTest::WaitFor([&] { return !List()->IsSearching() && !List()->IsBusy(); }, 10000));
    EXPECT_EQ(List()->GetType(), 2);
    EXPECT_EQ(M().FindControl(L"waimai_order_list_state_text")->GetText(), L"暂无订单");
    EXPECT_FALSE(Visible(L"waimai_order_list_local"));
}

}  // namespace
