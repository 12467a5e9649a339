// A refund is agreed or refused knowing which one: the question names the
// order, its customer, its total and its refund state as the screen shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_wnd_fixture.h"

namespace {

class RefundQuestion : public MainWndFixture {
protected:
    // Answers 取消 to the next question and keeps its text.
    void CancelNextQuestion(std::wstring& asked) {
        UiTest::OnNextModal([&asked](HWND modal) {
            CPaintManagerUI& pm = *UiTest::ManagerOf(modal);
            asked = pm.FindControl(L"confirm_text")->GetText();
            UiTest::Click(pm, L"confirm_cancel");
        });
    }
    static std::wstring U(const std::string& text) { return CDovatrekString::Utf8ToUnicode(text); }
};

TEST_F(RefundQuestion, NamesTheOrderItsCustomerTotalAndRefundState) {
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(Click(L"waimai_refund_switch"));
    int index = -1;
    for (int i = 0; i < List()->GetCount() && index < 0; ++i) {
        if (Row(i)->FindSubControl(L"waimai_order_list_disagree")->IsVisible()) index = i;
    }
    ASSERT_GE(index, 0) << "the demo shop has a refund to answer";
    CWaimaiOrderItemUI* row = Row(index);
    const std::vector<std::wstring> facts = {
        L"#" + U(row->restaurant_number), L"订单号：" + U(row->order_no), L"顾客：" + U(row->customer_name),
        L"价格：" + U(row->price), row->FindSubControl(L"waimai_order_list_refund_status")->GetText()};
    ASSERT_EQ(facts[4].rfind(L"退款状态：", 0), 0u);

    for (const wchar_t* button : {L"waimai_order_list_agree", L"waimai_order_list_disagree"}) {
        SCOPED_TRACE(CDovatrekString::UnicodeToUtf8(button));
        std::wstring asked;
        CancelNextQuestion(asked);
        ASSERT_TRUE(ClickRow(index, button));
        for (const std::wstring& fact : facts) {
            EXPECT_NE(asked.find(fact), std::wstring::npos) << CDovatrekString::UnicodeToUtf8(asked);
        }
    }

    // The detail page names the same order by what it shows.
    const std::string id = row->GetOrderId();
    ASSERT_TRUE(ClickRow(index, L"waimai_order_list_info"));
    ASSERT_EQ(InfoPage()->GetOrder().id, id);
    std::wstring asked;
    CancelNextQuestion(asked);
    ASSERT_TRUE(Click(L"waimai_order_info_page_disagree"));
    for (const std::wstring& fact :
         {facts[0], facts[1], facts[2], M().FindControl(L"waimai_order_info_page_totalprice")->GetText(),
          M().FindControl(L"waimai_order_info_page_refund_status")->GetText()}) {
        EXPECT_NE(asked.find(fact), std::wstring::npos) << CDovatrekString::UnicodeToUtf8(asked);
    }
    EXPECT_TRUE(sim.requests().To("/waimaiorder/disagreerefund").empty());
}

}  // namespace
