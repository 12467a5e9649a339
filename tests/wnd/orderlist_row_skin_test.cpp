/*
 * Builds a list from the real row skin with the simulator's open orders and checks, on the first
 * row, how deep each action button sits. Moving a button in the skin, in or out by one container,
 * breaks this test just as it would break the click handler.
 */
#include <gtest/gtest.h>

#include "ui/controls/orderlistui.h"
#include "ui/controls/waimaiorderitemui.h"
#include "helper/cdovatrekstring.h"
#include "order/order_sim_fixture.h"
#include "platform/ui/uilib.h"

namespace {

// The list builds its rows from the real row skin; the click handler relies
// on its shape: every button's parent's parent is the row.
class OrderListRowSkin : public OrderSimTest {};

TEST_F(OrderListRowSkin, ButtonsSitOneContainerBelowTheRow) {
    CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(QV_SOURCE_DIR "/skin/"));
    CPaintManagerUI pm;
    // The list is the root here, without notices or paging bar, so Refresh has to work when those
    // controls are absent.
    auto* list = new OrderListUI;
    pm.AttachDialog(list);
    list->Refresh();
    ASSERT_GT(list->GetCount(), 0);
    auto* row = dynamic_cast<CWaimaiOrderItemUI*>(list->GetItemAt(0));
    ASSERT_NE(row, nullptr);

    for (const wchar_t* name : {L"waimai_order_list_print", L"waimai_order_list_info", L"waimai_order_list_confirme",
                                L"waimai_order_list_success", L"waimai_order_list_fail", L"waimai_order_list_agree",
                                L"waimai_order_list_disagree"}) {
        CControlUI* button = row->FindSubControl(name);
        ASSERT_NE(button, nullptr) << CDovatrekString::UnicodeToUtf8(name);
        ASSERT_NE(button->GetParent(), nullptr);
        EXPECT_EQ(button->GetParent()->GetParent(), row) << CDovatrekString::UnicodeToUtf8(name);
    }
    EXPECT_EQ(log.Count("create waimai_order_item fail!"), 0);
    EXPECT_EQ(log.Count("unknown control class"), 0);
    EXPECT_EQ(log.Count("cannot hold"), 0);
}

}  // namespace
