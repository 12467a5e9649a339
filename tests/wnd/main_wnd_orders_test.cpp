// The order pages inside the main window: list options, row actions, the
// detail page and its actions, all by clicks against the vendor simulator.
#include <string>
#include <vector>

#include "wnd/main_wnd_fixture.h"

namespace {

using vendorsim::OrderState;

class MainWndOrders : public MainWndFixture {
protected:
    static std::vector<std::string> Without(std::vector<std::string> ids, std::size_t index) {
        ids.erase(ids.begin() + static_cast<long>(index));
        return ids;
    }
    OrderState StateOf(const std::string& id) { return sim.book().Find(id)->state; }
    std::wstring PageLabel() { return M().FindControl(L"waimai_order_list_page")->GetText(); }
    POINT CentreOf(CControlUI* control) {
        const RECT& rc = control->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
};

// The row stays where it was and shows the order's new state, so nothing
// moves under the pointer; the list is fetched again a moment later.
TEST_F(MainWndOrders, AConfirmedRowShowsItsNewStateUntilTheListIsFetchedAgain) {
    const std::vector<std::string> ids = OnlyNewOrders(5);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_EQ(RowIds(), ids);
    const std::wstring label = PageLabel();

    ASSERT_TRUE(ClickRow(2, L"waimai_order_list_confirme"));

    EXPECT_EQ(RowIds(), ids);
    EXPECT_EQ(PageLabel(), label);
    EXPECT_TRUE(Row(2)->FindSubControl(L"waimai_order_list_done")->IsVisible());
    EXPECT_EQ(Row(2)->FindSubControl(L"waimai_order_list_done")->GetText(), L"已确认");
    EXPECT_FALSE(Row(2)->FindSubControl(L"waimai_order_list_confirme")->IsVisible());
    EXPECT_FALSE(Row(2)->FindSubControl(L"waimai_order_list_fail")->IsVisible());
    EXPECT_TRUE(Row(1)->FindSubControl(L"waimai_order_list_confirme")->IsVisible());
    EXPECT_EQ(StateOf(ids[2]), OrderState::kConfirmed);
    ASSERT_EQ(Requests("/waimaiorder/orderconfirm"), 1u);
    EXPECT_EQ(sim.requests().To("/waimaiorder/orderconfirm")[0].fields.at("id"), ids[2]);
    EXPECT_EQ(Notice(), Caption(ids[2]) + L" 已确认");

    // The list catches up with the server by itself; the success note goes.
    ASSERT_TRUE(UiTest::WaitFor([&] { return RowIds() == Without(ids, 2); }, 4000));
    ASSERT_TRUE(UiTest::WaitFor([&] { return Notice().empty(); }, 4000));
}

// Each action sends its request for the row's order; the server moves the
// order and the row shows its new state. Those that cannot be undone ask
// first; "设为无效" sends the chosen reason as UTF-8.
TEST_F(MainWndOrders, RowActionsMoveTheOrderAndShowItsNewState) {
    ASSERT_NE(OpenMain(), nullptr);
    const struct {
        const wchar_t* list;
        int row;
        const wchar_t* button;
        const char* path;
        const char* key;
        const wchar_t* reason;  // null: no question; "": a plain 确定
        const wchar_t* done;
        OrderState after;
    } cases[] = {
        {L"waimai_open_switch", 0, L"waimai_order_list_confirme", "/waimaiorder/orderconfirm", "id", nullptr,
         L"已确认", OrderState::kConfirmed},
        {L"waimai_open_switch", 2, L"waimai_order_list_fail", "/waimaiorder/orderfail", "id", L"店铺太忙",
         L"已设为无效", OrderState::kFailed},
        {L"waimai_confirmed_switch", 0, L"waimai_order_list_success", "/waimaiorder/ordersucceeded", "id", nullptr,
         L"已完成", OrderState::kSucceeded},
        {L"waimai_delivery_switch", 0, L"waimai_order_list_fail", "/waimaiorder/orderfail", "id", L"骑手迟迟未到",
         L"已设为无效", OrderState::kFailed},
        // The demo shop's refund list: a first request ("1") on top, a repeated one ("5") below it.
        {L"waimai_refund_switch", 0, L"waimai_order_list_disagree", "/waimaiorder/disagreerefund", "order_id", L"",
         L"已拒绝退款", OrderState::kRefund},
        {L"waimai_refund_switch", 1, L"waimai_order_list_agree", "/waimaiorder/agreerefund", "order_id", L"",
         L"已同意退款", OrderState::kFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(Click(c.list));
        ASSERT_TRUE(Click(L"waimai_order_list_refresh"));
        const int row = c.row;
        const std::vector<std::string> before = RowIds();
        ASSERT_FALSE(before.empty());
        sim.requests().Clear();

        if (c.reason) AnswerNextQuestion(true, c.reason);
        ASSERT_TRUE(ClickRow(row, c.button));

        const auto sent = sim.requests().To(c.path);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].fields.at(c.key), before[row]);
        EXPECT_EQ(sent[0].fields.count(std::string(c.key) == "id" ? "order_id" : "id"), 0u);
        EXPECT_EQ(RowIds(), before);
        EXPECT_EQ(Row(row)->FindSubControl(L"waimai_order_list_done")->GetText(), c.done);
        EXPECT_EQ(StateOf(before[row]), c.after);
        if (std::string(c.path) == "/waimaiorder/orderfail") {
            EXPECT_EQ(sent[0].fields.at("failed_reason"), CDovatrekString::UnicodeToUtf8(c.reason));
        }
        EXPECT_EQ(Notice(), Caption(before[row]) + L" " + c.done);
    }
}

// 取消 sends nothing and leaves the row as it was.
TEST_F(MainWndOrders, BackingOutOfAQuestionDoesNothing) {
    ASSERT_NE(OpenMain(), nullptr);
    for (const wchar_t* list : {L"waimai_open_switch", L"waimai_refund_switch"}) {
        SCOPED_TRACE(list);
        ASSERT_TRUE(Click(list));
        const std::vector<std::string> before = RowIds();
        ASSERT_FALSE(before.empty());
        const wchar_t* button = std::wstring(list) == L"waimai_open_switch" ? L"waimai_order_list_fail"
                                                                              : L"waimai_order_list_agree";
        sim.requests().Clear();
        AnswerNextQuestion(false, L"店铺太忙");
        ASSERT_TRUE(ClickRow(0, button));
        EXPECT_EQ(sim.requests().To("/waimaiorder/orderfail").size() +
                      sim.requests().To("/waimaiorder/agreerefund").size(),
                  0u);
        EXPECT_TRUE(Row(0)->FindSubControl(button)->IsVisible());
        EXPECT_EQ(RowIds(), before);
    }
}

TEST_F(MainWndOrders, AFailedActionLeavesTheRowAndNamesTheOrder) {
    const std::vector<std::string> ids = OnlyNewOrders(3);
    ASSERT_NE(OpenMain(), nullptr);

    // Confirmed elsewhere in the meantime: the server refuses with its reason.
    sim.book().Confirm(ids[0]);
    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_confirme"));
    EXPECT_EQ(RowIds(), ids);
    EXPECT_EQ(Notice(), Caption(ids[0]) + L" 确认失败：订单当前状态不能执行该操作");
    // The list is fetched again: the order is no longer offered as new.
    ASSERT_TRUE(UiTest::WaitFor([&] { return RowIds() == Without(ids, 0); }, 4000));
    // A failure stays until it is superseded or dismissed.
    EXPECT_EQ(Notice(), Caption(ids[0]) + L" 确认失败：订单当前状态不能执行该操作");

    // No usable answer at all: the cause in plain words.
    vendorsim::Fault fault;
    fault.answer = vendorsim::FaultAnswer::kHttp500;
    sim.faults().Set("/waimaiorder/orderfail", fault);
    AnswerNextQuestion(true, L"商品已售完");
    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_fail"));
    EXPECT_EQ(StateOf(ids[1]), OrderState::kOpen);
    EXPECT_EQ(Notice(), Caption(ids[1]) + L" 设为无效失败：服务器错误 500");

    ASSERT_TRUE(Click(L"main_notice_close"));
    EXPECT_EQ(Notice(), L"");
}

// A click that comes right after the buttons moved under the pointer is
// taken for the second half of a double click and does nothing.
TEST_F(MainWndOrders, AClickRightAfterTheLayoutChangedDoesNothing) {
    const std::vector<std::string> ids = OnlyNewOrders(3);
    SetSlipWindow(std::chrono::milliseconds(500));
    ASSERT_NE(OpenMain(), nullptr);
    UiTest::WaitFor([] { return false; }, 600);

    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_confirme"));
    ASSERT_EQ(Requests("/waimaiorder/orderconfirm"), 1u);
    // The row's buttons changed: the next click on the row below is a slip.
    ASSERT_TRUE(ClickRow(1, L"waimai_order_list_confirme"));
    EXPECT_EQ(Requests("/waimaiorder/orderconfirm"), 1u);
    EXPECT_EQ(StateOf(ids[1]), OrderState::kOpen);

    // Opening the detail page puts "确认接单" where "详情" was clicked.
    UiTest::WaitFor([] { return false; }, 600);
    ASSERT_TRUE(ClickRow(1, L"waimai_order_list_info"));
    ASSERT_EQ(SwitchPage(), 1);
    ASSERT_TRUE(Click(L"waimai_order_info_page_confirme"));
    EXPECT_EQ(Requests("/waimaiorder/orderconfirm"), 1u);

    // A deliberate click after a pause goes through.
    UiTest::WaitFor([] { return false; }, 600);
    ASSERT_TRUE(Click(L"waimai_order_info_page_confirme"));
    EXPECT_EQ(Requests("/waimaiorder/orderconfirm"), 2u);
    EXPECT_EQ(StateOf(ids[1]), OrderState::kConfirmed);
    EXPECT_EQ(M().FindControl(L"waimai_order_info_page_status")->GetText(), L"订单状态：已确认");
}

// A second click while the first one's request runs finds the buttons
// disabled: it neither repeats the action nor acts on the row that moves up.
TEST_F(MainWndOrders, ASecondClickWhileTheRequestRunsIsIgnored) {
    const std::vector<std::string> ids = OnlyNewOrders(3);
    ASSERT_NE(OpenMain(), nullptr);
    POINT confirm{};
    // The notice bar above the list comes and goes: the button is found anew.
    auto clickTwiceQuickly = [&] {
        M().EnsureLayout();
        confirm = CentreOf(Row(0)->FindSubControl(L"waimai_order_list_confirme"));
        UiTest::SetSettle(nullptr);
        for (int i = 0; i < 2; ++i) {
            UiTest::MouseDown(main, confirm);
            UiTest::MouseUp(main, confirm);
        }
        UiTest::SetSettle([] { return windowrequests::Idle(); });
        UiTest::Settle();
    };

    clickTwiceQuickly();
    EXPECT_EQ(Requests("/waimaiorder/orderconfirm"), 1u);
    EXPECT_EQ(StateOf(ids[1]), OrderState::kOpen);

    // The same when the first one failed and the row stayed.
    ASSERT_TRUE(UiTest::WaitFor([&] { return RowIds() == Without(ids, 0); }, 4000));
    sim.requests().Clear();
    sim.book().Confirm(ids[1]);
    clickTwiceQuickly();
    EXPECT_EQ(Requests("/waimaiorder/orderconfirm"), 1u);

    // Once the answer is in, the next click goes through again.
    UiTest::MouseDown(main, confirm);
    UiTest::MouseUp(main, confirm);
    EXPECT_EQ(Requests("/waimaiorder/orderconfirm"), 2u);
}

TEST_F(MainWndOrders, ListToDetailToActionAndBack) {
    const std::vector<std::string> ids = OnlyNewOrders(3);
    ASSERT_NE(OpenMain(), nullptr);
    const std::string order_no = Row(1)->GetOrderNo();

    ASSERT_TRUE(ClickRow(1, L"waimai_order_list_info"));
    EXPECT_EQ(SwitchPage(), 1);
    EXPECT_EQ(InfoPage()->GetOrder().id, ids[1]);
    EXPECT_EQ(M().FindControl(L"waimai_order_info_page_order_no")->GetText(),
              L"订单号：" + CDovatrekString::Utf8ToUnicode(order_no));
    EXPECT_TRUE(Visible(L"waimai_order_info_page_confirme"));
    EXPECT_FALSE(Visible(L"waimai_order_info_page_success"));

    sim.requests().Clear();
    ASSERT_TRUE(Click(L"waimai_order_info_page_confirme"));
    EXPECT_EQ(StateOf(ids[1]), OrderState::kConfirmed);
    // Fetched again: the server now says confirmed.
    ASSERT_EQ(Requests("/waimaiorder/getorderdetail"), 1u);
    EXPECT_EQ(sim.requests().To("/waimaiorder/getorderdetail")[0].fields.at("order_no"), order_no);
    EXPECT_FALSE(Visible(L"waimai_order_info_page_confirme"));
    EXPECT_TRUE(Visible(L"waimai_order_info_page_success"));
    EXPECT_TRUE(Visible(L"waimai_order_info_page_fail"));
    EXPECT_EQ(InfoPage()->GetOrder().order_status, "已确认");
    EXPECT_EQ(SwitchPage(), 1);

    EXPECT_EQ(M().FindControl(L"waimai_order_info_page_status")->GetText(), L"订单状态：已确认");
    EXPECT_EQ(Notice(), Caption(ids[1]) + L" 已确认");

    ASSERT_TRUE(Click(L"waimai_order_info_page_return"));
    EXPECT_EQ(SwitchPage(), 0);
    EXPECT_EQ(RowIds(), Without(ids, 1));
}

TEST_F(MainWndOrders, AFailedDetailFetchOrDetailActionChangesNothingAndSaysWhy) {
    const std::vector<std::string> ids = OnlyNewOrders(2);
    ASSERT_NE(OpenMain(), nullptr);

    vendorsim::Fault fault;
    fault.answer = vendorsim::FaultAnswer::kBody;
    fault.body = R"({"errcode":40004,"errmsg":"订单不存在","data":{}})";
    sim.faults().Set("/waimaiorder/getorderdetail", fault);
    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_info"));
    EXPECT_EQ(SwitchPage(), 0);
    EXPECT_EQ(Notice(), L"订单 " + CDovatrekString::Utf8ToUnicode(Row(0)->GetOrderNo()) + L" 打开详情失败：订单不存在");
    EXPECT_EQ(RowIds(), ids);

    sim.faults().ClearAll();
    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_info"));
    EXPECT_EQ(SwitchPage(), 1);

    // Finished elsewhere: the server refuses, the page stays as it was.
    sim.book().Fail(ids[0], "elsewhere");
    sim.requests().Clear();
    ASSERT_TRUE(Click(L"waimai_order_info_page_confirme"));
    EXPECT_EQ(Notice(), Caption(ids[0]) + L" 确认失败：订单当前状态不能执行该操作");
    EXPECT_EQ(Requests("/waimaiorder/getorderdetail"), 0u);
    EXPECT_TRUE(Visible(L"waimai_order_info_page_confirme"));
    EXPECT_EQ(InfoPage()->GetOrder().order_status, "未处理");

    // The notice stays on the way back to the list: nothing superseded it.
    ASSERT_TRUE(Click(L"waimai_order_info_page_return"));
    EXPECT_EQ(Notice(), Caption(ids[0]) + L" 确认失败：订单当前状态不能执行该操作");
}

TEST_F(MainWndOrders, EachListOptionShowsPageOneOfItsList) {
    ASSERT_NE(OpenMain(), nullptr);
    const struct {
        const wchar_t* option;
        const char* path;
        OrderState state;
    } cases[] = {
        {L"waimai_confirmed_switch", "/waimaiorder/getconfirmedlist", OrderState::kConfirmed},
        {L"waimai_delivery_switch", "/waimaiorder/getdeliverylist", OrderState::kDelivery},
        {L"waimai_success_switch", "/waimaiorder/getsucceededlist", OrderState::kSucceeded},
        {L"waimai_fail_switch", "/waimaiorder/getfailedlist", OrderState::kFailed},
        {L"waimai_cancel_switch", "/waimaiorder/getcancelledlist", OrderState::kCancelled},
        {L"waimai_refund_switch", "/waimaiorder/getrefundlist", OrderState::kRefund},
        {L"waimai_open_switch", "/waimaiorder/getopenlist", OrderState::kOpen},
    };
    // Away from page 1 first: a new list always starts there.
    ASSERT_TRUE(Click(L"waimai_order_list_next"));
    ASSERT_NE(PageLabel().find(L"第 2页"), std::wstring::npos);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        sim.requests().Clear();
        ASSERT_TRUE(Click(c.option));
        const auto sent = sim.requests().To(c.path);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].fields.at("page"), "1");
        std::vector<std::string> expected;
        for (const auto& order : sim.book().List(c.state)) {
            if (expected.size() < 20) expected.push_back(order.Text("id"));
        }
        EXPECT_EQ(RowIds(), expected);
        EXPECT_EQ(PageLabel().rfind(L"第 1页", 0), 0u);
        ASSERT_GT(List()->GetCount(), 0);
        EXPECT_EQ(Row(0)->m_type, static_cast<int>(&c - cases) == 6 ? 1 : static_cast<int>(&c - cases) + 2);
    }
}

}  // namespace
