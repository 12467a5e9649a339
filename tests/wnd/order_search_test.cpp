// The search box above the order lists, driven as a cashier would.
#include <gtest/gtest.h>

#include "print/journal/orderbook.h"
#include "api/orderbookday.h"
#include "print/journal/orderbookfeed.h"
#include "platform/ui/uiedit.h"
#include "wnd/main_wnd_fixture.h"

namespace {

// Types into the main window's search box and checks the rows that come back from two sources, the
// simulated vendor server and the local order book. The fixture starts the book on a database file
// before a test and stops it afterwards. The tests follow a search from the typed text to its
// results or its hint, and then out of it again by Escape or by choosing a list.
class OrderSearch : public MainWndFixture {
protected:
    OrderSearch() { EXPECT_TRUE(orderbook::Start(log.base().File("db/pos.db"), WallClockMs)); }
    ~OrderSearch() override { orderbook::Stop(); }

    void Type(const std::wstring& text) {
        auto* box = M().FindControl<CEditUI>(L"waimai_order_search");
        // The text passed on is the box's present content plus the new part. A failed ASSERT here
        // leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(UiTest::TypeText(M(), L"waimai_order_search", box->GetText() + text));
    }
    CControlUI* Mark(int row) { return Row(row)->FindSubControl(L"waimai_order_list_mark"); }
};

TEST_F(OrderSearch, FindsInTheBookAtOnceThenOnTheServer) {
    const std::vector<std::string> ids = OnlyNewOrders(3);
    const vendorsim::Order wanted = *sim.book().Find(ids[1]);
    // An order only the book still knows (the server's lists no longer reach it).
    orderbook::Reader()->Record(R"({"errcode":0,"errmsg":"","data":{"id":"gone-1","restaurant_number":")" +
                                    wanted.Text("restaurant_number") +
                                    R"(","order_no":"WM1","order_date":"2026-12-30 12:00:00","order_status":"交易成功"}})",
                                WallClockMs());
    ASSERT_TRUE(OpenMain());
    ASSERT_EQ(RowIds(), ids);

    UiTest::SimulateKey(main, 'F', true);
    EXPECT_EQ(M().GetFocus(), M().FindControl(L"waimai_order_search"));
    Type(L"#" + CDovatrekString::Utf8ToUnicode(wanted.Text("restaurant_number")));
    // Typed digits are the search's, not the list keys.
    EXPECT_EQ(List()->GetType(), 1);
    // Both orders have the same restaurant_number, so one query must find the two, with the
    // server's order ahead of the one only the book holds.
    ASSERT_TRUE(UiTest::WaitFor([&] { return RowIds() == std::vector<std::string>{ids[1], "gone-1"}; }, 10000))
        << RowIds().size();
    EXPECT_FALSE(Mark(0)->IsVisible());
    EXPECT_TRUE(Row(0)->FindSubControl(L"waimai_order_list_confirme")->IsVisible());
    EXPECT_TRUE(Mark(1)->IsVisible());
    // Searching backwards from position 0 tests for a prefix; the update time that follows varies
    // from run to run.
    EXPECT_EQ(Mark(1)->GetText().rfind(L"本地记录 · 交易成功 · 最后更新 ", 0), 0u) << Mark(1)->GetText();
    EXPECT_EQ(M().FindControl(L"waimai_order_list_page")->GetText(), L"找到 2 单");
    EXPECT_FALSE(M().FindControl(L"waimai_order_list_next")->IsEnabled());

    // A refresh searches again rather than showing the list behind it.
    ASSERT_TRUE(Click(L"waimai_order_list_refresh"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return RowIds().size() == 2; }, 10000));

    // Escape has to undo the whole search: the former rows return, the box empties and the clear
    // button goes.
    UiTest::SimulateKey(main, VK_ESCAPE);
    ASSERT_TRUE(UiTest::WaitFor([&] { return RowIds() == ids; }, 10000));
    EXPECT_EQ(M().FindControl(L"waimai_order_search")->GetText(), L"");
    EXPECT_FALSE(Visible(L"waimai_order_search_clear"));
}

TEST_F(OrderSearch, WhatNamesNoOrderSaysWhatToType) {
    OnlyNewOrders(2);
    ASSERT_TRUE(OpenMain());
    Type(L"abc");
    // Checked without waiting, since text that cannot name an order gets its hint at once and not
    // after a server reply.
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_TRUE(Visible(L"waimai_order_list_state"));
    EXPECT_NE(M().FindControl(L"waimai_order_list_state_text")->GetText().find(L"流水号"), std::wstring::npos);

    // Choosing a list ends the search.
    ASSERT_TRUE(Click(L"waimai_confirmed_switch"));
    EXPECT_EQ(M().FindControl(L"waimai_order_search")->GetText(), L"");
    EXPECT_EQ(List()->GetType(), 2);
    EXPECT_FALSE(List()->IsSearching());
}

}  // namespace
