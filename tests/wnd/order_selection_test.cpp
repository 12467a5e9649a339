// The order the cashier chose with the keys stays the one the keys act on,
// whatever happens to the rows around it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "main_wnd_fixture.h"

namespace {

class OrderSelection : public MainWndFixture {
protected:
    void Key(WPARAM vk) { UiTest::SimulateKey(main, vk); }
    // Down from no choice picks the first row.
    void ChooseRow(int index) {
        for (int i = 0; i <= index; ++i) Key(VK_DOWN);
    }
    std::vector<std::string> Confirmed() {
        std::vector<std::string> ids;
        for (const auto& request : sim.requests().To("/waimaiorder/orderconfirm")) ids.push_back(request.fields.at("id"));
        return ids;
    }
    // The chosen row's top edge in the window, after layout.
    int ChosenTop() {
        M().EnsureLayout();
        return List()->GetItemAt(List()->GetSelected())->GetPos().top;
    }
};

// Rows come and go above the chosen order while the cashier looks: C still
// confirms that order, and its row stays where it was on screen.
TEST_F(OrderSelection, TheKeysFollowTheChosenOrderThroughRefreshes) {
    struct Case {
        const char* what;
        // Changes the rows above the chosen one; true once the list shows it.
        std::function<bool(const std::vector<std::string>& ids)> change;
    };
    const Case cases[] = {
        // The list a new order brings, fetched as its arrival fetches it.
        {"a new order arrives",
         [&](const std::vector<std::string>&) {
             const std::string id = sim.book().CreateNewOrder().Text("id");
             return Click(L"waimai_order_list_refresh") && !RowIds().empty() && RowIds().front() == id;
         }},
        {"the row above is confirmed",
         [&](const std::vector<std::string>&) {
             if (!ClickRow(7, L"waimai_order_list_confirme")) return false;
             return UiTest::WaitFor([&] { return RowIds().size() == 11; }, 5000);
         }},
        {"the row above fails to confirm",
         [&](const std::vector<std::string>& ids) {
             sim.book().Confirm(ids[7]);
             if (!ClickRow(7, L"waimai_order_list_confirme")) return false;
             return UiTest::WaitFor([&] { return RowIds().size() == 11; }, 5000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> ids = OnlyNewOrders(12);
        ASSERT_NE(OpenMain(), nullptr);
        ChooseRow(8);
        ASSERT_EQ(List()->GetSelectedId(), ids[8]);
        const int top = ChosenTop();
        ASSERT_LE(List()->GetItemAt(8)->GetPos().bottom, List()->GetPos().bottom) << "the chosen row is out of view";

        ASSERT_TRUE(c.change(ids));
        UiTest::Settle();
        EXPECT_EQ(List()->GetSelectedId(), ids[8]);
        EXPECT_EQ(Row(List()->GetSelected())->GetOrderId(), ids[8]);
        EXPECT_EQ(ChosenTop(), top) << "the chosen row moved on screen";

        sim.requests().Clear();
        Key('C');
        EXPECT_EQ(Confirmed(), std::vector<std::string>{ids[8]});
        ::DestroyWindow(main);
        UiTest::ProcessEvents();
        ASSERT_TRUE(StopAllMessagePush(std::chrono::seconds(5)));
    }
}

// Once the chosen order is gone from the page the keys act on nothing until
// the cashier chooses again; its neighbour is never taken in its place.
TEST_F(OrderSelection, AChosenOrderThatLeftThePageLeavesNothingChosen) {
    const std::vector<std::string> ids = OnlyNewOrders(4);
    ASSERT_NE(OpenMain(), nullptr);
    ChooseRow(2);
    sim.book().Confirm(ids[2]);
    ASSERT_TRUE(Click(L"waimai_order_list_refresh"));
    ASSERT_EQ(RowIds().size(), 3u);
    EXPECT_EQ(List()->GetSelected(), -1);

    sim.requests().Clear();
    for (WPARAM key : {WPARAM('C'), WPARAM(VK_RETURN), WPARAM('P')}) Key(key);
    EXPECT_TRUE(sim.requests().All().empty());
    EXPECT_EQ(SwitchPage(), 0);

    Key(VK_DOWN);
    Key('C');
    EXPECT_EQ(Confirmed(), std::vector<std::string>{ids[0]});
}

// Paging away and back finds the chosen order again where the page holds it.
TEST_F(OrderSelection, PagingKeepsTheChoiceOnlyWhereTheOrderIs) {
    const std::vector<std::string> ids = OnlyNewOrders(22);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(Click(L"waimai_order_list_next"));
    ASSERT_EQ(RowIds(), (std::vector<std::string>{ids[20], ids[21]}));
    ChooseRow(1);
    ASSERT_TRUE(Click(L"waimai_order_list_last"));
    EXPECT_EQ(List()->GetSelected(), -1);
    ASSERT_TRUE(Click(L"waimai_order_list_next"));
    EXPECT_EQ(List()->GetSelected(), -1) << "the choice went when its order left the page";

    ChooseRow(1);
    sim.requests().Clear();
    Key('C');
    EXPECT_EQ(Confirmed(), std::vector<std::string>{ids[21]});
}

}  // namespace
