// 今日汇总 in the workspace: opened from the settings, filled from the book
// and then the server, its print saying what became of it.
#include <gtest/gtest.h>

#include <cstdio>

#include "api/orderbookday.h"
#include "print/journal/orderbookfeed.h"
#include "vendorsim/day_totals.h"
#include "wnd/main_wnd_fixture.h"
#include "wnd/platform_time_zone.h"

namespace {

class DaySummaryPageTest : public MainWndFixture {
protected:
    DaySummaryPageTest() { EXPECT_TRUE(orderbook::Start(log.base().File("db/pos.db"), WallClockMs)); }
    ~DaySummaryPageTest() override { orderbook::Stop(); }
    std::wstring Text(const wchar_t* name) { return M().FindControl(name)->GetText(); }

    PlatformTimeZone zone;
};

TEST_F(DaySummaryPageTest, OpensFromTheSettingsAndCountsWhatOnlyTheServerHad) {
    sim.book().Clear();
    const std::vector<vendorsim::Order> placed = vendorsim::PlaceMixedDay(sim.book(), 8);
    double refunded = 0;
    for (const vendorsim::Order& order : placed) {
        if (order.Text("refund_status") == "2") refunded += order.price;
    }
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", refunded);
    ASSERT_TRUE(OpenMain());
    ASSERT_TRUE(Click(L"main_setting"));
    ASSERT_TRUE(Click(L"setting_system_switch"));
    ASSERT_TRUE(Click(L"setting_day_summary"));
    ASSERT_TRUE(Visible(L"day_summary_page"));

    ASSERT_TRUE(UiTest::WaitFor([&] { return Text(L"day_summary_source").find(L"服务器补全 8 单") != std::wstring::npos; },
                                15000))
        << CDovatrekString::UnicodeToUtf8(Text(L"day_summary_source"));
    EXPECT_EQ(Requests("/waimaiorder/getorderdetail"), 8u);
    // A second look finds them in the book, their states unchanged: nothing is fetched again.
    ASSERT_TRUE(Click(L"day_summary_refresh"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return Text(L"day_summary_source").find(L"本地记录 8 单，服务器补全 0 单") != std::wstring::npos; },
                                15000))
        << CDovatrekString::UnicodeToUtf8(Text(L"day_summary_source"));
    EXPECT_EQ(Requests("/waimaiorder/getorderdetail"), 8u);
    EXPECT_EQ(Text(L"day_summary_refunds"), L"同意退款：2 单，" + CDovatrekString::Utf8ToUnicode(amount) + L" 元");
    EXPECT_EQ(Text(L"day_summary_kinds").find(L"外卖配送 "), 0u);

    // No receipt printer here: the page says so rather than nothing.
    ASSERT_TRUE(Click(L"day_summary_print"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return Text(L"day_summary_result").rfind(L"打印日结失败：", 0) == 0; }, 5000))
        << CDovatrekString::UnicodeToUtf8(Text(L"day_summary_result"));

    UiTest::SimulateKey(main, VK_ESCAPE);
    EXPECT_EQ(SwitchPage(), 2);
}

}  // namespace
