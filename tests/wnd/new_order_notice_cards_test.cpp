// The pop-up's cards in a rush, without the main window: which orders keep a
// card when more arrive than it keeps, whatever order their details come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helper/cdovatrekstring.h"
#include "platform/ui/uilib.h"
#include "support/ui/uitestseam.h"
#include "ui/windows/cnewordernoticewnd.h"

namespace {

CWaimaiOrder Order(unsigned n) {
    CWaimaiOrder order;
    order.id = "id" + std::to_string(n);
    order.order_no = "2026051400" + std::to_string(1000 + n);
    order.restaurant_number = std::to_string(n);
    order.customer_name = "王先生";
    order.order_date = "2026-05-14 12:00:00";
    order.price = 20;
    CWaimaiOrderItem noodles;
    noodles.food_name = "牛肉面";
    noodles.quantity = "1";
    order.order_item = {noodles};
    return order;
}

class NewOrderNoticeCards : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CPaintManagerUI::IsAvailable());
        CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(QV_SOURCE_DIR "/skin"));
        notice = new CNewOrderNoticeWnd(nullptr);
        hWnd = notice->Open();
        ASSERT_NE(hWnd, nullptr);
    }
    void TearDown() override {
        if (hWnd) ::DestroyWindow(hWnd);
        UiTest::ProcessEvents();
        CPaintManagerUI::Term();
    }

    CPaintManagerUI& Pm() { return *UiTest::ManagerOf(hWnd); }
    // The restaurant numbers on the cards, top first.
    std::vector<std::wstring> Numbers() {
        std::vector<std::wstring> numbers;
        auto* cards = Pm().FindControl<CContainerUI>(L"new_order_notice_list");
        for (int i = 0; i < cards->GetCount(); ++i) {
            auto* card = dynamic_cast<CContainerUI*>(cards->GetItemAt(i));
            numbers.push_back(card->FindSubControl(L"new_order_notice_number")->GetText());
        }
        return numbers;
    }

    CNewOrderNoticeWnd* notice = nullptr;
    HWND hWnd = nullptr;
};

// A full pop-up whose late detail answer belongs to an order older than every
// kept card: that card is never built (it used to be built, trimmed and then
// filled after it was freed); one newer than the oldest card takes its place.
TEST_F(NewOrderNoticeCards, ALateOlderArrivalInAFullPopupIsCountedNotShown) {
    for (unsigned arrival = 2; arrival <= 21; ++arrival) notice->AddOrder(Order(arrival), arrival);
    ASSERT_EQ(Numbers().size(), 20u);
    EXPECT_EQ(Numbers().front(), L"#21");
    EXPECT_EQ(Numbers().back(), L"#2");

    notice->AddOrder(Order(1), 1);
    EXPECT_EQ(Numbers().size(), 20u);
    EXPECT_EQ(Numbers().front(), L"#21");
    EXPECT_EQ(Numbers().back(), L"#2");
    EXPECT_EQ(Pm().FindControl(L"new_order_notice_title")->GetText(), L"新订单 21");

    // Late, but newer than the oldest card: it is shown in its place by arrival.
    notice->AddOrder(Order(100), 3);
    const std::vector<std::wstring> numbers = Numbers();
    ASSERT_EQ(numbers.size(), 20u);
    EXPECT_EQ(numbers[18], L"#100");
    EXPECT_EQ(numbers[19], L"#3");
    EXPECT_EQ(Pm().FindControl(L"new_order_notice_title")->GetText(), L"新订单 22");
}

}  // namespace

namespace {

// A long order names its first dishes after the count, so that a wrapped
// line never ends on a split "菜品".
TEST_F(NewOrderNoticeCards, ALongOrderLeadsWithItsDishCount) {
    CWaimaiOrder order = Order(7);
    for (const char* name : {"回锅肉", "扬州炒饭", "可乐"}) {
        CWaimaiOrderItem dish;
        dish.food_name = name;
        dish.quantity = "2";
        order.order_item.push_back(dish);
    }
    notice->AddOrder(order, 1);
    auto* card = dynamic_cast<CContainerUI*>(Pm().FindControl<CContainerUI>(L"new_order_notice_list")->GetItemAt(0));
    EXPECT_EQ(card->FindSubControl(L"new_order_notice_dishes")->GetText(), L"共4种：牛肉面 ×1、回锅肉 ×2、扬州炒饭 ×2…");
}

}  // namespace

namespace {

// An event card leads the pop-up whatever orders come after it, is never
// taken for an order, and hands its buttons' actions over by its key.
TEST_F(NewOrderNoticeCards, EventCardsLeadAndAnswerByTheirKey) {
    std::vector<std::string> clicked;
    notice->SetOnEvent([&](const std::string& key, const std::string& action) { clicked.push_back(key + "/" + action); });
    notice->AddOrder(Order(1), 1);
    notice->ShowEvent({"printer:k1", L"后厨1 缺纸，1 张待打", L"恢复后会自动补打", {{"history", L"打印记录"}, {"close", L"知道了"}}, true});
    notice->ShowEvent({"refund:9", L"#9 申请退款", L"", {{"view", L"查看"}}, false});
    notice->AddOrder(Order(2), 2);
    auto* cards = Pm().FindControl<CContainerUI>(L"new_order_notice_list");
    ASSERT_EQ(cards->GetCount(), 4);
    EXPECT_EQ(cards->GetItemAt(3)->GetUserData(), L"event:refund:9") << "after the orders";
    auto* event = dynamic_cast<CContainerUI*>(cards->GetItemAt(0));
    ASSERT_NE(event->FindSubControl(L"new_order_notice_event_title"), nullptr);
    EXPECT_EQ(event->FindSubControl(L"new_order_notice_event_title")->GetText(), L"后厨1 缺纸，1 张待打");
    ASSERT_EQ(notice->Orders().size(), 2u);
    EXPECT_EQ(notice->Orders()[0].id, "id2");
    EXPECT_EQ(notice->Orders()[1].id, "id1");

    // The same key brings the card up to date in its place.
    notice->ShowEvent({"printer:k1", L"后厨1 缺纸，2 张待打", L"", {}, true});
    EXPECT_EQ(cards->GetCount(), 4);
    EXPECT_EQ(event->FindSubControl(L"new_order_notice_event_title")->GetText(), L"后厨1 缺纸，2 张待打");

    std::vector<CControlUI*> buttons;
    event->ForEach([&](CControlUI* control) {
        if (control->GetName() == L"new_order_notice_event_button") buttons.push_back(control);
    });
    ASSERT_EQ(buttons.size(), 2u);
    for (CControlUI* button : buttons) ASSERT_TRUE(UiTest::Click(button));
    EXPECT_EQ(clicked, (std::vector<std::string>{"printer:k1/close", "printer:k1/history"}));

    notice->RemoveEvent("printer:k1");
    EXPECT_FALSE(notice->HasEvent("printer:k1"));
    EXPECT_EQ(notice->Orders().size(), 2u);
}

}  // namespace

namespace {

// Orders that overflow the pop-up make way among themselves: an event after
// them keeps its card.
TEST_F(NewOrderNoticeCards, AFullPopupTrimsOrdersNotTheEventsAfterThem) {
    notice->ShowEvent({"refund:9", L"#9 申请退款", L"", {{"view", L"查看"}}, false});
    for (unsigned arrival = 1; arrival <= 21; ++arrival) notice->AddOrder(Order(arrival), arrival);
    auto* cards = Pm().FindControl<CContainerUI>(L"new_order_notice_list");
    ASSERT_EQ(cards->GetCount(), 21);
    EXPECT_EQ(cards->GetItemAt(20)->GetUserData(), L"event:refund:9");
    EXPECT_EQ(notice->Orders().size(), 20u);
    EXPECT_EQ(notice->Orders().front().id, "id21");
    EXPECT_EQ(notice->Orders().back().id, "id2");
}

}  // namespace
