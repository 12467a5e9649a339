// A slow server never freezes the main window: the request runs on a worker,
// its page shows it is busy, and an answer the cashier moved on from is
// dropped rather than shown on the wrong page.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "vendorsim/fault_plan.h"
#include "wnd/main_wnd_fixture.h"

namespace {

using namespace std::chrono_literals;

class MainWndResponsive : public MainWndFixture {
protected:
    // The server answers the path only once the test lets it.
    void Hold(const std::string& path) {
        vendorsim::Fault held;
        held.held = true;
        sim.faults().Set(path, held);
    }
    // Input returns as soon as the window has taken it.
    void DoNotWaitForAnswers() { UiTest::SetSettle(nullptr); }
    // Lets the held answers go and waits until the window has taken them.
    void ReleaseAnswers() {
        sim.faults().ClearAll();
        UiTest::SetSettle([] { return windowrequests::Idle(); });
        UiTest::Settle();
    }
    // A request the cashier overtakes before a worker sends it is never sent:
    // a test of a late answer first lets the slow request reach the server.
    bool Reached(const std::string& path) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (sim.requests().To(path).empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        return !sim.requests().To(path).empty();
    }
    bool Enabled(const wchar_t* name) { return M().FindControl(name)->IsEnabled(); }
    bool RowButtonsEnabled() {
        bool enabled = true;
        for (int i = 0; i < List()->GetCount(); ++i) {
            enabled = enabled && Row(i)->FindSubControl(L"waimai_order_list_info")->IsEnabled();
        }
        return enabled;
    }
};

TEST_F(MainWndResponsive, ASlowListKeepsTheWindowWorkingAndItsLateAnswerIsDropped) {
    const std::vector<std::string> open = OnlyNewOrders(3);
    sim.book().Confirm(sim.book().CreateNewOrder().Text("id"));
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_EQ(RowIds(), open);
    Hold("/waimaiorder/getconfirmedlist");

    DoNotWaitForAnswers();
    ASSERT_TRUE(Click(L"waimai_confirmed_switch"));
    // Back from the click with the answer still out: the thread was never held.
    EXPECT_TRUE(List()->IsBusy());
    EXPECT_TRUE(Visible(L"main_busy"));
    EXPECT_FALSE(Enabled(L"waimai_order_list_refresh"));
    EXPECT_FALSE(Enabled(L"waimai_order_list_next"));
    // The other list's rows are gone at once; the page says it is loading.
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_EQ(M().FindControl(L"waimai_order_list_state_text")->GetText(), L"正在加载…");
    // Other pages still answer the cashier.
    ASSERT_TRUE(Click(L"main_setting"));
    EXPECT_EQ(SwitchPage(), 2);
    ASSERT_TRUE(Click(L"main_waimai"));

    // The cashier moves on to the new-order list before the slow answer.
    ASSERT_TRUE(Reached("/waimaiorder/getconfirmedlist"));
    ASSERT_TRUE(Click(L"waimai_open_switch"));
    ReleaseAnswers();
    EXPECT_EQ(sim.requests().To("/waimaiorder/getconfirmedlist").size(), 1u);
    EXPECT_EQ(RowIds(), open);
    EXPECT_EQ(Row(0)->m_type, 1);
    EXPECT_FALSE(List()->IsBusy());
    EXPECT_FALSE(Visible(L"main_busy"));
    EXPECT_TRUE(Enabled(L"waimai_order_list_refresh"));
    EXPECT_TRUE(RowButtonsEnabled());
}

TEST_F(MainWndResponsive, ADetailAnsweredAfterTheCashierLeftTheListIsNotOpened) {
    OnlyNewOrders(2);
    ASSERT_NE(OpenMain(), nullptr);
    Hold("/waimaiorder/getorderdetail");

    DoNotWaitForAnswers();
    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_info"));
    EXPECT_EQ(SwitchPage(), 0);
    EXPECT_TRUE(List()->IsBusy());
    ASSERT_TRUE(Click(L"waimai_success_switch"));
    ReleaseAnswers();

    EXPECT_EQ(sim.requests().To("/waimaiorder/getorderdetail").size(), 1u);
    EXPECT_EQ(SwitchPage(), 0);
    EXPECT_EQ(List()->GetType(), 4);
    EXPECT_EQ(Notice(), L"");
}

TEST_F(MainWndResponsive, AnActionOnTheDetailPageDisablesItsButtonsUntilAnswered) {
    const std::vector<std::string> ids = OnlyNewOrders(1);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_info"));
    ASSERT_EQ(SwitchPage(), 1);
    Hold("/waimaiorder/orderconfirm");

    DoNotWaitForAnswers();
    ASSERT_TRUE(Click(L"waimai_order_info_page_confirme"));
    EXPECT_FALSE(Enabled(L"waimai_order_info_page_fail"));
    EXPECT_FALSE(Enabled(L"waimai_order_info_page_print"));
    EXPECT_TRUE(Enabled(L"waimai_order_info_page_return"));
    // A second click on the disabled button sends nothing.
    EXPECT_FALSE(Click(L"waimai_order_info_page_confirme"));
    ReleaseAnswers();

    EXPECT_EQ(Requests("/waimaiorder/orderconfirm"), 1u);
    EXPECT_TRUE(Enabled(L"waimai_order_info_page_return"));
    EXPECT_EQ(InfoPage()->GetOrder().order_status, "已确认");
    EXPECT_TRUE(Visible(L"waimai_order_info_page_success"));
}

// Leaving a busy detail page works at once, by 返回列表 or Escape; the late
// answer is told in the notice bar and the list is fetched again.
TEST_F(MainWndResponsive, ABusyDetailPageCanAlwaysBeLeft) {
    const struct {
        const char* way;
        std::function<void(HWND)> leave;
    } cases[] = {
        {"返回列表", [this](HWND) { Click(L"waimai_order_info_page_return"); }},
        {"Escape", [](HWND hWnd) { UiTest::SimulateKey(hWnd, VK_ESCAPE); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const std::vector<std::string> ids = OnlyNewOrders(1);
        if (main) {
            ASSERT_TRUE(Click(L"waimai_order_list_refresh"));
        } else {
            ASSERT_NE(OpenMain(), nullptr);
        }
        ASSERT_TRUE(ClickRow(0, L"waimai_order_list_info"));
        ASSERT_EQ(SwitchPage(), 1);
        Hold("/waimaiorder/orderconfirm");

        DoNotWaitForAnswers();
        ASSERT_TRUE(Click(L"waimai_order_info_page_confirme"));
        ASSERT_TRUE(InfoPage()->IsVisible());
        c.leave(main);
        EXPECT_EQ(SwitchPage(), 0);
        ReleaseAnswers();

        EXPECT_EQ(Requests("/waimaiorder/orderconfirm"), 1u);
        EXPECT_EQ(SwitchPage(), 0);
        EXPECT_EQ(Notice(), Caption(ids[0]) + L" 已确认");
        // The list is fetched again once the server took in the confirmation.
        sim.requests().Clear();
        ASSERT_TRUE(UiTest::WaitFor([&] { return Requests("/waimaiorder/getopenlist") > 0; }, 5000));
        ASSERT_TRUE(UiTest::WaitFor([&] { return List()->GetCount() == 0; }, 5000));
        ReleaseAnswers();
    }
}

// Sign-out closes the window while its request runs: the answer finds no
// window and is dropped (the sanitizer run would see a use of the gone page).
TEST_F(MainWndResponsive, AnAnswerAfterTheWindowClosedIsDropped) {
    OnlyNewOrders(1);
    ASSERT_NE(OpenMain(), nullptr);
    Hold("/waimaiorder/getconfirmedlist");
    DoNotWaitForAnswers();
    ASSERT_TRUE(Click(L"waimai_confirmed_switch"));
    ASSERT_TRUE(Reached("/waimaiorder/getconfirmedlist"));
    ASSERT_TRUE(Click(L"main_setting"));
    ASSERT_TRUE(Click(L"setting_system_switch"));
    AnswerNextQuestion(true);
    ASSERT_TRUE(Click(L"setting_logout"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return !IsWindow(main); }));

    sim.faults().ClearAll();
    EXPECT_TRUE(windowrequests::WaitAll(std::chrono::seconds(20)));
    UiTest::ProcessEvents();
    EXPECT_TRUE(windowrequests::Idle());
    EXPECT_EQ(sim.requests().To("/waimaiorder/getconfirmedlist").size(), 1u);
}

}  // namespace
