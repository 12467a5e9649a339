// Each action of an order list keeps one x in every row, so that a click on a
// remembered spot after a refresh hits the same action.
#include <map>
#include <set>
#include <string>

#include "wnd/main_wnd_fixture.h"

namespace {

using RowActionsLayout = MainWndFixture;

TEST_F(RowActionsLayout, EachActionKeepsOneXInEveryRow) {
    ASSERT_NE(OpenMain(), nullptr);
    for (const wchar_t* list : {L"waimai_open_switch", L"waimai_confirmed_switch", L"waimai_refund_switch"}) {
        SCOPED_TRACE(CDovatrekString::UnicodeToUtf8(list));
        ASSERT_TRUE(Click(list) || List()->GetCount() > 0);
        M().EnsureLayout();
        ASSERT_GT(List()->GetCount(), 1);
        std::map<std::wstring, std::set<LONG>> xs;
        for (int i = 0; i < List()->GetCount(); ++i) {
            for (const wchar_t* name :
                 {L"waimai_order_list_print", L"waimai_order_list_info", L"waimai_order_list_confirme",
                  L"waimai_order_list_success", L"waimai_order_list_fail", L"waimai_order_list_agree",
                  L"waimai_order_list_disagree"}) {
                CControlUI* button = Row(i)->FindSubControl(name);
                if (button->IsVisible()) xs[name].insert(button->GetPos().left);
            }
        }
        for (const auto& [name, at] : xs) EXPECT_EQ(at.size(), 1u) << CDovatrekString::UnicodeToUtf8(name);
    }
    // The refund list mixes rows with both refund buttons, one, and none.
    EXPECT_GE(List()->GetCount(), 3);
}

}  // namespace
