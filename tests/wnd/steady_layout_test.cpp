// Notices and out-of-date marks come and go without moving a row, a tab or
// a button under the cashier's pointer.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "main_wnd_fixture.h"
#include "platform/ui/uibutton.h"
#include "platform/ui/uioption.h"

namespace {

class SteadyLayout : public MainWndFixture {
protected:
    // Where every shown button and tab of the window is, by name and the
    // how-many-th of that name.
    std::map<std::wstring, RECT> Buttons() {
        M().EnsureLayout();
        std::map<std::wstring, RECT> where;
        std::map<std::wstring, int> seen;
        M().GetRoot()->ForEach([&](CControlUI* control) {
            if (!dynamic_cast<CButtonUI*>(control) && !dynamic_cast<COptionUI*>(control)) return;
            for (CControlUI* up = control; up != nullptr; up = up->GetParent()) {
                if (!up->IsVisible()) return;
            }
            const std::wstring name = control->GetName();
            where[name + L"#" + std::to_wstring(seen[name]++)] = control->GetPos();
        });
        return where;
    }
    // Those shown both times that are elsewhere now.
    static std::wstring Moved(const std::map<std::wstring, RECT>& before, const std::map<std::wstring, RECT>& now) {
        std::wstring moved;
        for (const auto& [name, rc] : before) {
            auto it = now.find(name);
            if (it == now.end()) continue;
            if (it->second.top != rc.top || it->second.left != rc.left ||
                it->second.bottom != rc.bottom || it->second.right != rc.right) {
                moved += name + L"; ";
            }
        }
        return moved;
    }
};

TEST_F(SteadyLayout, NothingMovesAsNoticesAndStaleMarksComeAndGo) {
    const std::vector<std::string> ids = OnlyNewOrders(6);
    ASSERT_NE(OpenMain(), nullptr);
    const auto before = Buttons();
    ASSERT_FALSE(before.empty());

    // A success notice, shown and gone again by itself.
    ASSERT_TRUE(ClickRow(5, L"waimai_order_list_confirme"));
    ASSERT_EQ(Notice(), Caption(ids[5]) + L" 已确认");
    EXPECT_EQ(Moved(before, Buttons()), L"") << "with the success notice";
    ASSERT_TRUE(UiTest::WaitFor([&] { return Notice().empty() && RowIds().size() == 5; }, 6000));
    UiTest::Settle();
    const auto after_refresh = Buttons();

    // A failure that stays, and a refresh that fails over the rows shown.
    sim.book().Confirm(ids[0]);
    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_confirme"));
    ASSERT_NE(Notice().find(L"确认失败"), std::wstring::npos);
    vendorsim::Fault fault;
    fault.answer = vendorsim::FaultAnswer::kHttp500;
    sim.faults().Set("/waimaiorder/getopenlist", fault);
    ASSERT_TRUE(Click(L"waimai_order_list_refresh"));
    ASSERT_TRUE(Visible(L"waimai_order_list_stale"));
    EXPECT_EQ(Moved(after_refresh, Buttons()), L"") << "with the failure notice and the stale mark";

    ASSERT_TRUE(Click(L"main_notice_close"));
    EXPECT_EQ(Moved(after_refresh, Buttons()), L"") << "after the notice was closed";
}

}  // namespace
