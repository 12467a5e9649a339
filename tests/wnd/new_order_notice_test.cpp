// The new-order pop-up and the new-order list keeping itself current, driven
// through the window's dispatcher against the vendor simulator.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "main_wnd_fixture.h"
#include "platform/ui/uibutton.h"
#include "platform/os/sound.h"
#include "ui/async/windowrequests.h"

using namespace std::chrono_literals;

namespace {

class NewOrderNotice : public MainWndFixture {
protected:
    NewOrderNotice() { SetParam("setting_is_new_waimai_dialog", "1", false); }

    // The pop-up's window; null while there is none. Fails on a second one.
    HWND Popup() {
        HWND found = nullptr;
        for (HWND hWnd : GetTopLevelWindows()) {
            CPaintManagerUI* pm = UiTest::ManagerOf(hWnd);
            if (!pm || !pm->FindControl(L"new_order_notice_list") || !::IsWindowVisible(hWnd)) continue;
            EXPECT_EQ(found, nullptr) << "a second pop-up";
            found = hWnd;
        }
        return found;
    }
    CContainerUI* Cards() {
        HWND popup = Popup();
        return popup ? Pm(popup).FindControl<CContainerUI>(L"new_order_notice_list") : nullptr;
    }
    // The ids on the cards, top first.
    std::vector<std::string> CardIds() {
        std::vector<std::string> ids;
        if (CContainerUI* cards = Cards()) {
            for (int i = 0; i < cards->GetCount(); ++i) {
                ids.push_back(CDovatrekString::UnicodeToUtf8(cards->GetItemAt(i)->GetUserData()));
            }
        }
        return ids;
    }
    // The process remembers the orders it took in, and the book's ids start
    // again for each test: these start beyond any taken in before.
    void SkipSeenIds() {
        static int taken = 0;
        taken += 100;
        for (int i = 0; i < taken; ++i) sim.book().CreateNewOrder();
    }
    bool WaitForCards(std::size_t count) {
        return UiTest::WaitFor([&] { return CardIds().size() == count; }, 5000);
    }
    std::wstring CardText(int index, const wchar_t* name) {
        return dynamic_cast<CContainerUI*>(Cards()->GetItemAt(index))->FindSubControl(name)->GetText();
    }
    bool ClickCard(int index, const wchar_t* button) {
        return UiTest::Click(dynamic_cast<CContainerUI*>(Cards()->GetItemAt(index))->FindSubControl(button));
    }
};

TEST_F(NewOrderNotice, PushedOrdersStackInOnePopupWhileTheWindowIsInTheTray) {
    OnlyNewOrders(0);
    SetParam("setting_is_close_min", "1", false);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(sim.push().WaitForClients(1, 5s));
    ASSERT_TRUE(Click(L"closebtn"));
    UiTest::ProcessEvents();
    ASSERT_TRUE(!IsWindowVisible(main) || IsIconic(main));

    const vendorsim::PushedOrder first = sim.PushNewOrder();
    ASSERT_TRUE(WaitForCards(1));
    const vendorsim::PushedOrder second = sim.PushNewOrder();
    ASSERT_TRUE(WaitForCards(2));
    EXPECT_EQ(CardIds(), (std::vector<std::string>{second.id, first.id}));

    // The card shows the order as fetched.
    CWaimaiOrder shown;
    ASSERT_TRUE(shown.InitData(second.id, second.order_no));
    EXPECT_EQ(CardText(0, L"new_order_notice_number"), L"#" + CDovatrekString::Utf8ToUnicode(shown.restaurant_number));
    EXPECT_NE(CardText(0, L"new_order_notice_customer").find(CDovatrekString::Utf8ToUnicode(shown.customer_name)),
              std::wstring::npos);
    EXPECT_EQ(CardText(0, L"new_order_notice_kind"), shown.is_selftake == "1" ? L"到店自取" : L"外卖配送");
    EXPECT_NE(CardText(0, L"new_order_notice_total").find(L"￥"), std::wstring::npos);
    EXPECT_FALSE(CardText(0, L"new_order_notice_dishes").empty());

    // 查看详情 brings the window back on that order's detail page.
    ASSERT_TRUE(ClickCard(0, L"new_order_notice_open"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return IsWindowVisible(main) && !IsIconic(main); }));
    EXPECT_EQ(SwitchPage(), 1);
    EXPECT_EQ(InfoPage()->GetOrder().id, second.id);
    EXPECT_EQ(CardIds(), std::vector<std::string>{first.id});

    // Dismissing the last card closes the pop-up.
    ASSERT_TRUE(ClickCard(0, L"new_order_notice_dismiss"));
    EXPECT_TRUE(UiTest::WaitFor([&] { return Popup() == nullptr; }));
}

// A push naming an order the vendor does not know (a forged frame) puts no
// card up: nothing asks the cashier about it.
TEST_F(NewOrderNotice, AnOrderTheVendorDoesNotKnowGetsNoCard) {
    OnlyNewOrders(0);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(sim.push().WaitForClients(1, 5s));
    const std::string forged = "990001";
    sim.push().PushText(R"({"msg_type":1,"waimai_order_id":")" + forged + R"(","waimai_order_no":")" + forged + R"("})");
    const auto asked = [&] {
        std::size_t n = 0;
        for (const auto& request : sim.requests().To("/waimaiorder/getorderdetail")) n += request.fields.at("id") == forged;
        return n;
    };
    ASSERT_TRUE(UiTest::WaitFor([&] { return asked() >= 1 && windowrequests::Idle(); }, 5000));
    const vendorsim::PushedOrder real = sim.PushNewOrder();
    ASSERT_TRUE(WaitForCards(1));
    ASSERT_TRUE(UiTest::WaitFor([] { return windowrequests::Idle(); }, 5000));
    UiTest::Settle();
    EXPECT_EQ(CardIds(), std::vector<std::string>{real.id});
}

// With printing and the pop-up on, each order's details are asked for once:
// the cards are drawn from the print path's fetch, in the order the orders
// came, and learn of the automatic confirmation from the dispatcher.
TEST_F(NewOrderNotice, EachPushedOrderIsFetchedOnceForItsReceiptAndItsCard) {
    constexpr int kOrders = 6;
    OnlyNewOrders(0);
    SetParam("setting_is_new_waimai_printer", "1", false);
    SetParam("setting_is_new_waimai_autoconfirm", "1", false);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(sim.push().WaitForClients(1, 5s));
    std::vector<vendorsim::PushedOrder> pushed;
    std::vector<std::string> newest_first;
    for (int i = 0; i < kOrders; ++i) {
        pushed.push_back(sim.PushNewOrder());
        newest_first.insert(newest_first.begin(), pushed.back().id);
    }
    ASSERT_TRUE(WaitForCards(kOrders));
    EXPECT_EQ(CardIds(), newest_first);
    for (int i = 0; i < kOrders; ++i) EXPECT_FALSE(CardText(i, L"new_order_notice_dishes").empty()) << i;
    EXPECT_TRUE(UiTest::WaitFor(
        [&] {
            for (int i = 0; i < kOrders; ++i) {
                if (CardText(i, L"new_order_notice_state").rfind(L"已接单", 0) != 0) return false;
            }
            return true;
        },
        10000));
    std::map<std::string, int> fetched;
    for (const vendorsim::RecordedRequest& request : sim.requests().To("/waimaiorder/getorderdetail")) {
        ++fetched[request.fields.at("order_no")];
    }
    for (const vendorsim::PushedOrder& order : pushed) EXPECT_EQ(fetched[order.order_no], 1) << order.order_no;
    EXPECT_EQ(fetched.size(), pushed.size());
}

TEST_F(NewOrderNotice, RecoveredOrderShowsAndAKnownOneDoesNotShowAgain) {
    const std::vector<std::string> ids = OnlyNewOrders(1);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(WaitForCards(1));
    EXPECT_EQ(CardIds(), ids);
    ASSERT_TRUE(UiTest::Click(Pm(Popup()), L"new_order_notice_close"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return Popup() == nullptr; }));

    // A reconnect recovers the list again; the order is known by now.
    sim.push().DropConnections();
    ASSERT_TRUE(sim.push().WaitForAccepted(2, 5s));
    const vendorsim::PushedOrder pushed = sim.PushNewOrder();
    ASSERT_TRUE(WaitForCards(1));
    EXPECT_EQ(CardIds(), std::vector<std::string>{pushed.id});
}

TEST_F(NewOrderNotice, SwitchedOffShowsNoPopup) {
    SetParam("setting_is_new_waimai_dialog", "0", false);
    OnlyNewOrders(0);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(sim.push().WaitForClients(1, 5s));
    const vendorsim::PushedOrder pushed = sim.PushNewOrder();
    // The list refresh comes from the same wake-up as the pop-up would.
    ASSERT_TRUE(UiTest::WaitFor([&] { return RowIds() == std::vector<std::string>{pushed.id}; }, 5000));
    EXPECT_EQ(Popup(), nullptr);
}

// The list refreshes itself only where the cashier sees the first page of
// new orders; any other place stays as it was.
TEST_F(NewOrderNotice, ListRefreshesOnlyOnTheFirstPageOfNewOrders) {
    struct Case {
        const char* where;
        const wchar_t* click;  // what the cashier clicked first, or null
        bool refreshes;
    };
    const Case cases[] = {
        {"new orders, page 1", nullptr, true},
        {"new orders, page 2", L"waimai_order_list_next", false},
        {"confirmed orders", L"waimai_confirmed_switch", false},
        {"settings tab", L"main_setting", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        OnlyNewOrders(21);
        ASSERT_NE(OpenMain(), nullptr);
        // All 21 are counted; the pop-up keeps the newest 20 cards.
        ASSERT_TRUE(WaitForCards(20));
        UiTest::Settle();
        EXPECT_EQ(Pm(Popup()).FindControl(L"new_order_notice_title")->GetText(), L"新订单 21");
        if (c.click) {
            ASSERT_TRUE(Click(c.click));
        }
        const std::vector<std::string> before = RowIds();
        const vendorsim::PushedOrder pushed = sim.PushNewOrder();
        ASSERT_TRUE(UiTest::WaitFor([&] { return !CardIds().empty() && CardIds().front() == pushed.id; }, 5000));
        UiTest::Settle();
        if (c.refreshes) {
            ASSERT_FALSE(RowIds().empty());
            EXPECT_EQ(RowIds().front(), pushed.id);
        } else {
            EXPECT_EQ(RowIds(), before);
        }
        ::DestroyWindow(main);
        UiTest::ProcessEvents();
        ASSERT_TRUE(StopAllMessagePush(std::chrono::seconds(5)));
        EXPECT_EQ(Popup(), nullptr) << "the pop-up goes with the main window";
    }
}

}  // namespace

namespace {

// "收起" leaves a small badge that keeps counting and stays clear of the
// status strip; a click on it brings the cards back.
// Folded to a badge, the pop-up opens again for the next order, unless the
// shop set it to stay folded; then the badge keeps counting.
TEST_F(NewOrderNotice, CollapsesToABadgeThatOpensAgainForTheNextOrder) {
    for (const bool stay : {false, true}) {
        SCOPED_TRACE(stay ? "set to stay folded" : "by default");
        SetParam("setting_notice_stay_collapsed", stay ? "1" : "0", false);
        SkipSeenIds();
        OnlyNewOrders(0);
        ASSERT_NE(OpenMain(), nullptr);
        ASSERT_TRUE(sim.push().WaitForClients(1, 5s));
        sim.PushNewOrder();
        ASSERT_TRUE(WaitForCards(1));
        HWND popup = Popup();
        RECT full{};
        ::GetWindowRect(popup, &full);

        ASSERT_TRUE(UiTest::Click(Pm(popup), L"new_order_notice_collapse"));
        RECT badge{};
        ::GetWindowRect(popup, &badge);
        EXPECT_LT(badge.bottom - badge.top, 60);
        EXPECT_LT(badge.right - badge.left, 200);
        EXPECT_EQ(Pm(popup).FindControl(L"new_order_notice_badge")->GetText(), L"新订单 1");

        // Both sizes end above the workspace's status strip.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        ASSERT_TRUE(::GetMonitorInfo(::MonitorFromWindow(popup, MONITOR_DEFAULTTOPRIMARY), &monitor));
        CControlUI* strip = M().FindControl(L"main_status");
        POINT stripTop{0, strip->GetPos().top};
        ::ClientToScreen(main, &stripTop);
        EXPECT_LE(badge.bottom, stripTop.y);
        EXPECT_LE(full.bottom, stripTop.y);

        sim.PushNewOrder();
        ASSERT_TRUE(UiTest::WaitFor(
            [&] { return Pm(popup).FindControl(L"new_order_notice_badge")->GetText() == L"新订单 2"; }, 5000));
        UiTest::Settle();
        EXPECT_EQ(Pm(popup).FindControl(L"new_order_notice_badge")->IsVisible(), stay);
        if (stay) ASSERT_TRUE(UiTest::Click(Pm(popup), L"new_order_notice_badge"));
        EXPECT_EQ(CardIds().size(), 2u);
        EXPECT_FALSE(Pm(popup).FindControl(L"new_order_notice_badge")->IsVisible());
        RECT again{};
        ::GetWindowRect(popup, &again);
        EXPECT_EQ(again.right - again.left, full.right - full.left);
        ::DestroyWindow(main);
        UiTest::ProcessEvents();
        ASSERT_TRUE(StopAllMessagePush(std::chrono::seconds(5)));
    }
}

// Open or folded, the pop-up covers none of the buttons the cashier works
// with: the rows' actions (refunds among them) and the pager.
TEST_F(NewOrderNotice, ThePopupCoversNoButtonOfTheWorkspace) {
    SkipSeenIds();
    OnlyNewOrders(8);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(WaitForCards(8));
    HWND popup = Popup();
    auto covered = [&] {
        M().EnsureLayout();
        RECT at{};
        ::GetWindowRect(popup, &at);
        POINT origin{0, 0};
        ::ClientToScreen(main, &origin);
        std::wstring names;
        M().GetRoot()->ForEach([&](CControlUI* control) {
            if (!dynamic_cast<CButtonUI*>(control)) return;
            for (CControlUI* up = control; up != nullptr; up = up->GetParent()) {
                if (!up->IsVisible()) return;
            }
            const RECT& rc = control->GetPos();
            const bool overlaps = rc.left + origin.x < at.right && at.left < rc.right + origin.x &&
                                  rc.top + origin.y < at.bottom && at.top < rc.bottom + origin.y;
            if (overlaps && rc.right > rc.left && rc.bottom > rc.top) names += control->GetName() + L" ";
        });
        return names;
    };
    for (const wchar_t* list : {L"waimai_open_switch", L"waimai_refund_switch"}) {
        SCOPED_TRACE(CDovatrekString::UnicodeToUtf8(list));
        ASSERT_TRUE(Click(list));
        EXPECT_EQ(covered(), L"") << "open";
        ASSERT_TRUE(UiTest::Click(Pm(popup), L"new_order_notice_collapse"));
        EXPECT_EQ(covered(), L"") << "folded";
        ASSERT_TRUE(UiTest::Click(Pm(popup), L"new_order_notice_badge"));
    }
    // Gone, it leaves the whole width to the rows again.
    ASSERT_TRUE(UiTest::Click(Pm(popup), L"new_order_notice_close"));
    UiTest::ProcessEvents();
    M().EnsureLayout();
    EXPECT_EQ(M().FindControl(L"waimai_order_list_body")->GetPadding().right, 0);
}

}  // namespace

// A card dropped with 忽略 or "×" waits behind the status strip's recall, which
// brings every one of them back in arrival order; each card tells whether the
// automatic confirmation got through.
TEST_F(NewOrderNotice, DroppedCardsComeBackFromTheStatusStrip) {
    OnlyNewOrders(0);
    SetParam("setting_is_new_waimai_autoconfirm", "1", false);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(sim.push().WaitForClients(1, 5s));
    const vendorsim::PushedOrder first = sim.PushNewOrder();
    ASSERT_TRUE(WaitForCards(1));
    const vendorsim::PushedOrder second = sim.PushNewOrder();
    ASSERT_TRUE(WaitForCards(2));
    EXPECT_TRUE(UiTest::WaitFor([&] { return CardText(1, L"new_order_notice_state").rfind(L"已接单", 0) == 0; }, 10000))
        << CDovatrekString::UnicodeToUtf8(CardText(1, L"new_order_notice_state"));
    EXPECT_FALSE(Visible(L"main_status_recall"));

    ASSERT_TRUE(ClickCard(1, L"new_order_notice_dismiss"));
    EXPECT_TRUE(Visible(L"main_status_recall"));
    EXPECT_EQ(M().FindControl(L"main_status_recall")->GetText(), L"找回刚忽略的新订单（1）");
    ASSERT_TRUE(UiTest::Click(Pm(Popup()), L"new_order_notice_close"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return Popup() == nullptr; }));
    EXPECT_EQ(M().FindControl(L"main_status_recall")->GetText(), L"找回刚忽略的新订单（2）");

    ASSERT_TRUE(Click(L"main_status_recall"));
    ASSERT_TRUE(WaitForCards(2));
    EXPECT_EQ(CardIds(), (std::vector<std::string>{second.id, first.id}));
    EXPECT_FALSE(Visible(L"main_status_recall"));
    EXPECT_EQ(Pm(Popup()).FindControl(L"new_order_notice_title")->GetText(), L"新订单 2");
}

namespace {

// With automatic confirmation off, 接单 on the card confirms the order once,
// however often it is clicked; a refusal names the order and offers it again.
TEST_F(NewOrderNotice, AcceptOnTheCardConfirmsOnceAndAFailureOffersItAgain) {
    OnlyNewOrders(0);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(sim.push().WaitForClients(1, 5s));
    const vendorsim::PushedOrder first = sim.PushNewOrder();
    ASSERT_TRUE(WaitForCards(1));
    auto accept = [&](int index) {
        return dynamic_cast<CContainerUI*>(Cards()->GetItemAt(index))->FindSubControl(L"new_order_notice_accept");
    };
    ASSERT_TRUE(accept(0)->IsVisible());

    ASSERT_TRUE(ClickCard(0, L"new_order_notice_accept"));
    ClickCard(0, L"new_order_notice_accept");
    UiTest::Settle();
    EXPECT_EQ(Requests("/waimaiorder/orderconfirm"), 1u);
    EXPECT_EQ(sim.requests().To("/waimaiorder/orderconfirm")[0].fields.at("id"), first.id);
    EXPECT_EQ(Notice(), Caption(first.id) + L" 已确认");
    EXPECT_EQ(CardText(0, L"new_order_notice_state").rfind(L"已接单", 0), 0u);
    // It keeps its place: the button beside it never moves under a double click.
    EXPECT_TRUE(accept(0)->IsVisible());
    EXPECT_FALSE(accept(0)->IsEnabled());
    EXPECT_EQ(accept(0)->GetText(), L"已接单");

    // Taken elsewhere meanwhile: the vendor refuses and the card keeps offering it.
    const vendorsim::PushedOrder second = sim.PushNewOrder();
    ASSERT_TRUE(WaitForCards(2));
    sim.book().Confirm(second.id);
    ASSERT_TRUE(ClickCard(0, L"new_order_notice_accept"));
    UiTest::Settle();
    EXPECT_EQ(Notice(), Caption(second.id) + L" 确认失败：订单当前状态不能执行该操作");
    EXPECT_TRUE(accept(0)->IsVisible());
    EXPECT_TRUE(accept(0)->IsEnabled());
}

// While the automatic confirmation is still being tried the card offers no
// second one.
TEST_F(NewOrderNotice, NoAcceptWhileTheAutomaticConfirmationIsTried) {
    OnlyNewOrders(0);
    SetParam("setting_is_new_waimai_autoconfirm", "1", false);
    vendorsim::Fault fault;
    fault.answer = vendorsim::FaultAnswer::kHttp500;
    sim.faults().Set("/waimaiorder/orderconfirm", fault);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(sim.push().WaitForClients(1, 5s));
    sim.PushNewOrder();
    ASSERT_TRUE(WaitForCards(1));
    CControlUI* accept =
        dynamic_cast<CContainerUI*>(Cards()->GetItemAt(0))->FindSubControl(L"new_order_notice_accept");
    EXPECT_FALSE(accept->IsVisible());
    EXPECT_EQ(CardText(0, L"new_order_notice_state").rfind(L"正在自动接单", 0), 0u);
}

}  // namespace

namespace {

// A sound device that records the volume of each play and fails while told to.
class VolumeRecorder : public qv::os::SoundPlayer {
public:
    bool PlayFileAsync(const std::string& path, std::string& error) override { return PlayFileAsync(path, 100, error); }
    bool PlayFileAsync(const std::string&, int volume_percent, std::string& error) override {
        std::lock_guard<std::mutex> lock(mutex);
        volumes.push_back(volume_percent);
        if (fail) error = "Not available, bell: Not available";
        return !fail;
    }
    std::vector<int> Volumes() {
        std::lock_guard<std::mutex> lock(mutex);
        return volumes;
    }
    std::atomic<bool> fail{false};

private:
    std::mutex mutex;
    std::vector<int> volumes;
};

class NewOrderAlert : public NewOrderNotice {
protected:
    NewOrderAlert() {
        SetParam("setting_is_new_waimai_voice", "1", false);
        NewOrderRings::SetDevice(device);
    }
    ~NewOrderAlert() override { NewOrderRings::SetDevice(nullptr); }

    std::shared_ptr<VolumeRecorder> device = std::make_shared<VolumeRecorder>();
};

// A new order's ring that cannot be played marks the strip and the card; the
// next ring that plays takes the marks away. 试听 plays at the chosen volume.
TEST_F(NewOrderAlert, ASoundThatFailsIsMarkedUntilItPlaysAgain) {
    OnlyNewOrders(0);
    device->fail = true;
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(sim.push().WaitForClients(1, 5s));
    sim.PushNewOrder();
    ASSERT_TRUE(WaitForCards(1));
    ASSERT_TRUE(UiTest::WaitFor([&] { return Visible(L"main_status_sound"); }, 5000));
    EXPECT_EQ(M().FindControl(L"main_status_sound")->GetText(), L"提示音不可用：没有可用的声音设备");
    CControlUI* mark = dynamic_cast<CContainerUI*>(Cards()->GetItemAt(0))->FindSubControl(L"new_order_notice_sound");
    EXPECT_TRUE(mark->IsVisible());

    device->fail = false;
    ASSERT_TRUE(Click(L"main_setting"));
    ASSERT_TRUE(UiTest::ChooseComboItem(M(), L"setting_alert_volume", 3));
    EXPECT_EQ(GetParam("setting_alert_volume"), "30");
    ASSERT_TRUE(Click(L"setting_alert_try"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return !Visible(L"main_status_sound"); }, 5000));
    EXPECT_FALSE(mark->IsVisible());
    EXPECT_EQ(M().FindControl(L"setting_alert_try_result")->GetText(), L"已播放");
    EXPECT_EQ(device->Volumes().back(), 30);
    EXPECT_EQ(device->Volumes().front(), 100);
}

}  // namespace

namespace {

class ListWatchCards : public NewOrderNotice {
protected:
    ListWatchCards() { RefundCancelWatch::SetInterval(std::chrono::milliseconds(100)); }

    // The pop-up's event card of `key`; null while there is none.
    CContainerUI* EventCard(const std::string& key) {
        CContainerUI* cards = Cards();
        for (int i = 0; cards && i < cards->GetCount(); ++i) {
            if (cards->GetItemAt(i)->GetUserData() == CDovatrekString::Utf8ToUnicode("event:" + key)) {
                return dynamic_cast<CContainerUI*>(cards->GetItemAt(i));
            }
        }
        return nullptr;
    }
    // The pop-up may still be taking its new size on a loaded machine: the
    // button is clicked once a click at its place reaches it.
    bool ClickEventButton(CContainerUI* card, const std::wstring& caption) {
        return UiTest::WaitFor([&] {
            CControlUI* button = nullptr;
            card->ForEach([&](CControlUI* control) {
                if (control->GetName() == L"new_order_notice_event_button" && control->GetText() == caption) {
                    button = control;
                }
            });
            // Clicked once the walk is over: the click may take the card away.
            return button && UiTest::Click(button);
        });
    }
};

// A refund request that comes in a quiet hour pops up with the list's facts;
// 同意 on the card answers it once, after the question.
TEST_F(ListWatchCards, ARefundRequestPopsUpAndIsAnsweredFromItsCard) {
    const std::vector<std::string> ids = OnlyNewOrders(1);
    ASSERT_TRUE(sim.book().Confirm(ids[0]).ok);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(sim.requests().WaitFor(1, 5s));
    ASSERT_TRUE(sim.book().RequestRefund(ids[0]).ok);
    ASSERT_TRUE(UiTest::WaitFor([&] { return EventCard("refund:" + ids[0]) != nullptr; }, 5000));
    CContainerUI* card = EventCard("refund:" + ids[0]);
    EXPECT_EQ(card->FindSubControl(L"new_order_notice_event_title")->GetText(), Caption(ids[0]) + L" 申请退款");
    EXPECT_NE(card->FindSubControl(L"new_order_notice_event_detail")->GetText().find(L"待商家处理"), std::wstring::npos);
    EXPECT_EQ(Requests("/waimaiorder/getorderdetail"), 0u) << "the card is drawn from the list's row";

    AnswerNextQuestion(true);
    ASSERT_TRUE(ClickEventButton(card, L"同意"));
    UiTest::Settle();
    EXPECT_EQ(Requests("/waimaiorder/agreerefund"), 1u);
    EXPECT_EQ(Notice(), Caption(ids[0]) + L" 已同意退款");
    EXPECT_EQ(EventCard("refund:" + ids[0]), nullptr);
}

// A cancellation pops up only for an order this counter took in.
TEST_F(ListWatchCards, ACancellationOfAnOrderTakenInPopsUp) {
    OnlyNewOrders(0);
    // Taken by another counter: never on this one's printers.
    const std::string elsewhere = sim.book().CreateNewOrder().Text("id");
    ASSERT_TRUE(sim.book().Confirm(elsewhere).ok);
    SetParam("setting_is_new_waimai_printer", "1", false);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(sim.push().WaitForClients(1, 5s));
    const vendorsim::PushedOrder pushed = sim.PushNewOrder();
    ASSERT_TRUE(WaitForCards(1));
    // The first look has been answered once the second is asked: the cancellations are news to it.
    ASSERT_TRUE(UiTest::WaitFor([&] { return sim.requests().To("/waimaiorder/getcancelledlist").size() >= 2; }, 5000));
    ASSERT_TRUE(sim.book().Cancel(elsewhere, vendorsim::OrderBook::CancelledBy::kPlatform).ok);
    ASSERT_TRUE(sim.book().Cancel(pushed.id, vendorsim::OrderBook::CancelledBy::kCustomer).ok);
    ASSERT_TRUE(UiTest::WaitFor([&] { return EventCard("cancel:" + pushed.id) != nullptr; }, 5000));
    EXPECT_EQ(EventCard("cancel:" + pushed.id)->FindSubControl(L"new_order_notice_event_title")->GetText(),
              Caption(pushed.id) + L" 已取消");
    EXPECT_EQ(EventCard("cancel:" + elsewhere), nullptr);
}

}  // namespace
