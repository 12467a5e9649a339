// The main window with another counter of the shop on a network the test
// plays: the notice for work done twice, the take-over question, the list.
#include <memory>
#include <string>

#include "counter/counterservice.h"
#include "base/params.h"
#include "platform/ui/uitimer.h"
#include "support/fake_discovery.h"
#include "ui/windows/cmainwnd_timers.h"
#include "wnd/main_wnd_fixture.h"

namespace {

using namespace std::chrono_literals;

// Runs the main window against a made-up shop network and checks how it reacts to other counters.
// A test sets this counter's roles, opens the window and then plays the others through Other,
// which calls the handlers the service gave to the fake discovery. Tick delivers the status timer
// by hand, after which the notices, the question or the list can be read. Time is the member
// `now`, which moves only when a test adds to it, so a minute's wait costs nothing.
class CountersTest : public MainWndFixture {
protected:
    CountersTest() {
        sim.book().Clear();
        service = std::make_shared<CounterService>(
            [this](qv::os::ServiceDiscovery::Handlers handlers) {
                network->handlers = handlers;
                return std::make_unique<FakeDiscovery>(network);
            },
            [this] { return now; }, "counter-here", "v1");
        // Installed in the constructor, so that the service is in place before a test calls
        // OpenMain.
        SetCounterService(service);
    }
    // The service's callbacks use `network` and `now` of this object, so the global reference is
    // dropped before those members are destroyed.
    ~CountersTest() override { SetCounterService(nullptr); }

    // Takes the roles in the order CounterRoles has them: receipts, kitchen tickets, confirming.
    // Call it before OpenMain, because the roles are announced from the sign-in on.
    void Roles(bool receipt, bool kitchen, bool confirm) {
        SetParam("setting_is_new_waimai_printer", receipt ? "1" : "0", false);
        SetParam("setting_is_new_waimai_chufang_printer", kitchen ? "1" : "0", false);
        SetParam("setting_is_new_waimai_autoconfirm", confirm ? "1" : "0", false);
    }
    // Found and lost use the same key, so a second call for a name updates that counter instead of
    // adding one. The roles are ignored when it goes offline. The hash of kShop is what makes it a
    // counter of this shop.
    void Other(const std::string& name, CounterRoles roles, bool online = true) {
        const std::string key = "2/0/" + name;
        if (!online) {
            network->handlers.lost(key);
            return;
        }
        CounterAnnouncement announced{ShopAccountHash(kShop), name, roles, "v1"};
        network->handlers.found({key, name, "192.168.5.7", CounterTxt(announced)});
    }
    void Tick() {
        // SendMessage returns only after the timer has been handled, so a test need not wait for
        // the real one. A question asked on the timer is answered within this call, so its handler
        // must be registered before Tick.
        SendMessage(main, WM_TIMER, kStatusTimer, 0);
        UiTest::ProcessEvents();
    }
    std::vector<std::wstring> Notices() {
        std::vector<std::wstring> texts;
        auto* bar = M().FindControl<CContainerUI>(L"main_counter_notices");
        // A hidden bar counts as no notices, even if rows are left in it.
        if (!bar->IsVisible()) return texts;
        for (int i = 0; i < bar->GetCount(); ++i) {
            texts.push_back(static_cast<CContainerUI*>(bar->GetItemAt(i))->GetItemAt(0)->GetText());
        }
        return texts;
    }
    // Item 0 of a row is its text, so buttons count from 1. The close button comes after the
    // action buttons: at 2 when there is one action, at 3 when there are two.
    CControlUI* NoticeButton(int row, int button) {
        auto* bar = M().FindControl<CContainerUI>(L"main_counter_notices");
        return static_cast<CContainerUI*>(bar->GetItemAt(row))->GetItemAt(button);
    }
    bool Announced(CounterRoles roles) {
        // The announcement is shared with the fake discovery, so it is read under its mutex. A
        // text that cannot be parsed counts as not announced.
        std::lock_guard<std::mutex> lock(network->mutex);
        const auto own = ReadCounterTxt(network->txt);
        return network->announced && own && own->roles == roles;
    }

    // Shared between the test and the FakeDiscovery that the service owns, so that each sees what
    // the other writes.
    std::shared_ptr<FakeDiscovery::Shared> network = std::make_shared<FakeDiscovery::Shared>();
    CounterBoard::TimePoint now{std::chrono::hours(1)};
    std::shared_ptr<CounterService> service;
};

}  // namespace

TEST_F(CountersTest, BothPrintingKitchenTicketsShowANoticeWhoseButtonStopsItHere) {
    Roles(false, true, true);
    ASSERT_NE(OpenMain(), nullptr);
    EXPECT_TRUE(Announced({false, true, true})) << "announced from the sign-in on";
    // The other counter prints receipts too, but this one does not. Only kitchen tickets overlap,
    // and only they may be named.
    Other("counter-2", {true, true, false});
    Tick();
    ASSERT_EQ(Notices(), std::vector<std::wstring>{L"另一台收银机（counter-2）也在自动打印厨房单，每单会打两份"});
    EXPECT_EQ(NoticeButton(0, 1)->GetText(), L"本机不再自动打印");
    EXPECT_EQ(NoticeButton(0, 2)->GetName(), L"main_counter_close") << "nothing to say about confirming";

    ASSERT_TRUE(UiTest::Click(NoticeButton(0, 1)));
    EXPECT_EQ(GetParam("setting_is_new_waimai_chufang_printer"), "0");
    EXPECT_FALSE(M().FindControl<COptionUI>(L"setting_is_new_waimai_chufang_printer")->IsSelected());
    EXPECT_TRUE(Notices().empty());
    EXPECT_TRUE(Announced({false, false, true})) << "the other counter learns it at once";
    EXPECT_EQ(log.Count("switched automatic kitchen printing off here, counter counter-2 announced from 192.168.5.7"),
              1);
}

TEST_F(CountersTest, OneNoticePerCounterWhoseButtonsStopPrintingAndConfirmingHere) {
    Roles(true, true, true);
    ASSERT_NE(OpenMain(), nullptr);
    Other("counter-2", {true, true, true});
    Tick();
    ASSERT_EQ(Notices(), std::vector<std::wstring>{
                             L"另一台收银机（counter-2）也在自动打印小票和厨房单，每单会打两份；也在自动接单，每单会接两次"});
    ASSERT_TRUE(UiTest::Click(NoticeButton(0, 1)));
    EXPECT_EQ(GetParam("setting_is_new_waimai_printer"), "0");
    EXPECT_EQ(GetParam("setting_is_new_waimai_chufang_printer"), "0");
    // Receipts and kitchen tickets share one button, so a single click stopped both. Confirming
    // still overlaps, so the notice is shortened at once, without another tick, and its button
    // moves up to position 1.
    ASSERT_EQ(Notices(), std::vector<std::wstring>{L"另一台收银机（counter-2）也在自动接单，每单会接两次"});
    EXPECT_EQ(NoticeButton(0, 1)->GetText(), L"本机不再自动接单");
    ASSERT_TRUE(UiTest::Click(NoticeButton(0, 1)));
    EXPECT_EQ(GetParam("setting_is_new_waimai_autoconfirm"), "0");
    EXPECT_TRUE(Notices().empty());
    EXPECT_TRUE(Announced({false, false, false}));
}

TEST_F(CountersTest, AClosedNoticeStaysClosedUntilWhatItNamesChanges) {
    Roles(true, false, true);
    ASSERT_NE(OpenMain(), nullptr);
    Other("counter-2", {true, false, true});
    Tick();
    ASSERT_EQ(Notices().size(), 1u);
    // Position 3 is the close button, after the text and the buttons for printing and confirming.
    ASSERT_TRUE(UiTest::Click(NoticeButton(0, 3)));
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(GetParam("setting_is_new_waimai_printer"), "1") << "× changes nothing";
    Tick();
    EXPECT_TRUE(Notices().empty());
    // The other counter stops printing receipts, so the overlap shrinks to confirming. That is a
    // different notice from the one closed, and it is shown.
    Other("counter-2", {false, false, true});
    Tick();
    EXPECT_EQ(Notices(), std::vector<std::wstring>{L"另一台收银机（counter-2）也在自动接单，每单会接两次"});
}

TEST_F(CountersTest, TheTakeOverQuestionKeepsThingsOnEnterAndTakesOverOnlyWhenClicked) {
    Roles(true, false, false);
    ASSERT_NE(OpenMain(), nullptr);
    Other("counter-2", {false, true, false});
    Tick();
    Other("counter-2", {}, false);
    // One second short of the minute: this tick must not ask yet, and the next one, at 60 seconds,
    // must.
    now += 59s;
    Tick();
    std::wstring asked;
    UiTest::OnNextModal([&asked](HWND modal) {
        asked = UiTest::ManagerOf(modal)->FindControl(L"confirm_text")->GetText();
        UiTest::SimulateKey(modal, VK_RETURN);
    });
    now += 1s;
    Tick();
    EXPECT_EQ(asked, L"收银机（counter-2）已离线，由本机接管厨房单打印？");
    EXPECT_EQ(GetParam("setting_is_new_waimai_chufang_printer"), "0") << "Enter is the safe answer";
    EXPECT_EQ(log.Count("counter counter-2 last announced from 192.168.5.7 is gone; cashier declined"), 1);

    // Coming back and going away again starts a new minute and allows a new question, although the
    // last one was declined.
    Other("counter-2", {false, true, false});
    Other("counter-2", {}, false);
    now += 60s;
    UiTest::OnNextModal([](HWND modal) { UiTest::Click(*UiTest::ManagerOf(modal), L"confirm_ok"); });
    Tick();
    EXPECT_EQ(GetParam("setting_is_new_waimai_chufang_printer"), "1");
    EXPECT_TRUE(M().FindControl<COptionUI>(L"setting_is_new_waimai_chufang_printer")->IsSelected());
    // Kitchen printing is added to the receipt printing this counter already did.
    EXPECT_TRUE(Announced({true, true, false}));
    EXPECT_EQ(log.Count("cashier took over kitchen printing"), 1);
}

TEST_F(CountersTest, ACounterBackWhileTheQuestionIsOpenIsNotTakenOver) {
    Roles(false, false, false);
    ASSERT_NE(OpenMain(), nullptr);
    Other("counter-2", {false, true, false});
    Tick();
    Other("counter-2", {}, false);
    now += 60s;
    UiTest::OnNextModal([this](HWND modal) {
        // The counter is found again while the question is still open, just before the click on
        // OK. Its return outweighs the cashier's yes, so the setting stays off.
        Other("counter-2", {false, true, false});
        UiTest::Click(*UiTest::ManagerOf(modal), L"confirm_ok");
    });
    Tick();
    EXPECT_EQ(GetParam("setting_is_new_waimai_chufang_printer"), "0");
    EXPECT_EQ(log.Count("counter counter-2 is back, take-over not done"), 1);
}

TEST_F(CountersTest, TheSystemPageListsTheShopsCountersAndWhetherTheyAreOnline) {
    Roles(false, false, false);
    ASSERT_NE(OpenMain(), nullptr);
    auto* list = M().FindControl<CContainerUI>(L"setting_counter_list");
    Tick();
    // With no other counter known, the list holds a single row that says so.
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetItemAt(0)->GetText(), L"未发现同店的其他收银机");
    Other("counter-2", {true, false, true});
    // Announces all three roles but carries the hash of another shop, which alone must keep it off
    // the list.
    CounterAnnouncement stranger{ShopAccountHash("shop02"), "x", {true, true, true}, "v1"};
    network->handlers.found({"2/0/x", "x", "192.168.5.9", CounterTxt(stranger)});
    Other("counter-3", {false, true, false});
    // A counter that has gone offline keeps its row and is marked offline.
    Other("counter-3", {}, false);
    Tick();
    ASSERT_EQ(list->GetCount(), 2) << "another shop's counter is not listed";
    // The columns are the name, whether it is online, its roles and its address.
    auto cell = [&](int row, int column) {
        return static_cast<CContainerUI*>(list->GetItemAt(row))->GetItemAt(column)->GetText();
    };
    EXPECT_EQ(cell(0, 0), L"counter-2");
    EXPECT_EQ(cell(0, 1), L"在线");
    EXPECT_EQ(cell(0, 2), L"自动打印小票：开　自动打印厨房单：关　自动接单：开");
    EXPECT_EQ(cell(0, 3), L"192.168.5.7");
    EXPECT_EQ(cell(1, 0), L"counter-3");
    EXPECT_EQ(cell(1, 1), L"离线");
}
