// The workspace's keys and mouse habits: Tab through the controls, Ctrl+1…4
// for the top tabs, N for the newest new order, a double click on a row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "main_wnd_fixture.h"

namespace {

class WorkspaceKeys : public MainWndFixture {
protected:
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(UiTest::WidgetOf(main), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(UiTest::WidgetOf(main), &release);
        UiTest::Settle();
    }
    std::wstring Focused() { return M().GetFocus() ? M().GetFocus()->GetName() : L""; }
};

// Tab walks every shown control and comes round again; Shift+Tab walks back;
// the focus shows as a ring until the mouse is used; Enter presses it.
TEST_F(WorkspaceKeys, TabMovesThroughThePageAndEnterPressesTheMarkedButton) {
    OnlyNewOrders(2);
    ASSERT_NE(OpenMain(), nullptr);
    std::vector<CControlUI*> walked;
    for (int i = 0; i < 200; ++i) {
        Press(Qt::Key_Tab);
        if (!walked.empty() && M().GetFocus() == walked.front()) break;
        walked.push_back(M().GetFocus());
    }
    EXPECT_TRUE(M().ShowsFocusMark());
    std::set<std::wstring> names;
    for (CControlUI* control : walked) names.insert(control->GetName());
    for (const wchar_t* name : {L"main_waimai", L"main_history", L"waimai_refund_switch", L"waimai_order_list_confirme",
                                L"waimai_order_list_refresh", L"quitbtn"}) {
        EXPECT_TRUE(names.count(name)) << CDovatrekString::UnicodeToUtf8(name);
    }
    ASSERT_GE(walked.size(), 3u);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(M().GetFocus(), walked.back());
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(M().GetFocus(), walked[walked.size() - 2]);

    while (Focused() != L"waimai_order_list_refresh") Press(Qt::Key_Tab);
    sim.requests().Clear();
    Press(Qt::Key_Return);
    EXPECT_EQ(Requests("/waimaiorder/getopenlist"), 1u);

    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_info"));
    EXPECT_FALSE(M().ShowsFocusMark());
}

TEST_F(WorkspaceKeys, CtrlAndADigitChooseTheTopTabs) {
    ASSERT_NE(OpenMain(), nullptr);
    const struct {
        Qt::Key key;
        const wchar_t* tab;
        int page;
    } cases[] = {{Qt::Key_2, L"main_setting", 2}, {Qt::Key_3, L"main_contact", 3}, {Qt::Key_4, L"main_history", 4},
                 {Qt::Key_1, L"main_waimai", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CDovatrekString::UnicodeToUtf8(c.tab));
        Press(c.key, Qt::ControlModifier);
        EXPECT_TRUE(M().FindControl<COptionUI>(c.tab)->IsSelected());
        EXPECT_EQ(SwitchPage(), c.page);
    }
    // Without Ctrl a digit still chooses a list on the order page.
    Press(Qt::Key_2);
    EXPECT_TRUE(M().FindControl<COptionUI>(L"waimai_confirmed_switch")->IsSelected());
    EXPECT_EQ(SwitchPage(), 0);
}

TEST_F(WorkspaceKeys, ADoubleClickOnARowOpensIt) {
    const std::vector<std::string> ids = OnlyNewOrders(3);
    ASSERT_NE(OpenMain(), nullptr);
    M().EnsureLayout();
    const RECT& address = Row(1)->FindSubControl(L"waimai_order_list_address")->GetPos();
    const POINT at{(address.left + address.right) / 2, (address.top + address.bottom) / 2};
    UiTest::MouseDown(main, at);
    UiTest::MouseUp(main, at);
    EXPECT_EQ(List()->GetSelectedId(), ids[1]) << "a press on the row's text chooses it";
    UiTest::MouseDown(main, at, true);
    UiTest::MouseUp(main, at);
    UiTest::Settle();
    EXPECT_EQ(SwitchPage(), 1);
    EXPECT_EQ(InfoPage()->GetOrder().id, ids[1]);
}

// N opens what the topmost card shows, as its 查看详情 would.
TEST_F(WorkspaceKeys, NOpensTheNewestNewOrder) {
    SetParam("setting_is_new_waimai_dialog", "1", false);
    // Ids beyond those other tests of this process took in.
    static int taken = 0;
    taken += 100;
    for (int i = 0; i < taken; ++i) sim.book().CreateNewOrder();
    const std::vector<std::string> ids = OnlyNewOrders(2);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(UiTest::WaitFor([&] { return windowrequests::Idle() && SwitchPage() == 0; }, 5000));
    UiTest::WaitFor([] { return false; }, 300);
    // Typed into a field on the settings page, N is a letter of it.
    Press(Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(UiTest::Click(M(), L"setting_system_switch"));
    ASSERT_TRUE(UiTest::TypeText(M(), L"setting_support_phone", L"N"));
    UiTest::Settle();
    EXPECT_EQ(SwitchPage(), 2);
    Press(Qt::Key_1, Qt::ControlModifier);

    Press(Qt::Key_N);
    ASSERT_TRUE(UiTest::WaitFor([&] { return SwitchPage() == 1; }, 5000));
    EXPECT_EQ(InfoPage()->GetOrder().id, ids.front());
}

}  // namespace
