// The board of the shop's other counters, fed as the network would feed it,
// with time that moves only when the test says.
#include <gtest/gtest.h>

#include "counter/counterboard.h"
#include "counter/counterservice.h"
#include "support/fake_discovery.h"
#include "support/log_capture.h"

using namespace std::chrono_literals;

namespace {

const std::string kShop = ShopAccountHash("shop01");

// The key comes from the name alone. A second call with the same name therefore stands for the
// same service with new settings, and Lost("2/0/B") names what Announced("B") found. To play a
// second interface, a test changes the key itself.
qv::os::FoundService Announced(const std::string& name, CounterRoles roles, const std::string& shop = kShop,
                               const std::string& address = "192.168.1.20") {
    // The PC name differs from the service name, so a test that expects "B" also shows which of
    // the two the board reports.
    CounterAnnouncement announcement{shop, name + "-pc", roles, "v1"};
    return {"2/0/" + name, name, address, CounterTxt(announcement)};
}

class CounterBoardTest : public ::testing::Test {
protected:
    CounterBoard board;
    CounterBoard::TimePoint now{std::chrono::hours(1)};

    // Listing depends on the shop, so each test starts signed in. Tests about being signed out
    // call SetShop again with an empty shop.
    void SetUp() override { board.SetShop(kShop, now); }
};

}  // namespace

TEST_F(CounterBoardTest, OnlyThisShopsCountersAreListedWithTheirStateAndSettings) {
    board.Found(Announced("A", {true, false, false}), now);
    board.Found(Announced("B", {false, true, true}, ShopAccountHash("shop02")), now);
    board.Found(Announced("C", {false, false, true}), now);
    board.Lost("2/0/C", now);
    const std::vector<OtherCounter> counters = board.Counters();
    // B was found but carries the hash of shop02, which leaves A and C.
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0].name, "A");
    EXPECT_TRUE(counters[0].online);
    EXPECT_EQ(counters[0].address, "192.168.1.20");
    EXPECT_EQ(counters[0].roles, (CounterRoles{true, false, false}));
    EXPECT_EQ(counters[1].name, "C");
    EXPECT_FALSE(counters[1].online) << "a gone counter stays listed as offline";
}

TEST_F(CounterBoardTest, ClashesAreTheAutomaticWorkBothDo) {
    const struct {
        const char* what;
        CounterRoles own;
        CounterRoles other;
        std::vector<CounterRole> clashes;
    } cases[] = {
        {"both do everything", {true, true, true}, {true, true, true},
         {CounterRole::kReceipt, CounterRole::kKitchen, CounterRole::kConfirm}},
        {"split work", {true, false, true}, {false, true, false}, {}},
        {"kitchen on both", {false, true, false}, {true, true, false}, {CounterRole::kKitchen}},
        {"this one does nothing", {false, false, false}, {true, true, true}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new board for each case, so no counter or setting is carried over from the one before.
        CounterBoard fresh;
        fresh.SetShop(kShop, now);
        fresh.SetOwnRoles(c.own);
        fresh.Found(Announced("B", c.other), now);
        std::vector<CounterRole> roles;
        for (const CounterClash& clash : fresh.Clashes()) {
            EXPECT_EQ(clash.name, "B");
            roles.push_back(clash.role);
        }
        // The whole list is compared, so the order counts too: receipt, kitchen, confirm.
        EXPECT_EQ(roles, c.clashes);
    }
}

TEST_F(CounterBoardTest, NoClashWithAnotherShopOrACounterGoneOrChanged) {
    board.SetOwnRoles({true, true, true});
    board.Found(Announced("other", {true, true, true}, ShopAccountHash("shop02")), now);
    EXPECT_TRUE(board.Clashes().empty());
    board.Found(Announced("B", {true, true, true}), now);
    // One counter gives one clash for each role both sides do, here three.
    EXPECT_EQ(board.Clashes().size(), 3u);
    board.Found(Announced("B", {false, false, false}), now);
    EXPECT_TRUE(board.Clashes().empty()) << "the other counter switched its settings off";
    // Kitchen would clash again from here, so the empty list after Lost is due to the departure
    // and not to the settings.
    board.Found(Announced("B", {false, true, false}), now);
    board.Lost("2/0/B", now);
    EXPECT_TRUE(board.Clashes().empty());
    board.SetShop("", now);
    board.Found(Announced("B", {true, true, true}), now);
    EXPECT_TRUE(board.Clashes().empty()) << "signed out: no shop to share";
}

// Seen on two interfaces, a counter is gone only once both are gone.
TEST_F(CounterBoardTest, ACounterSeenTwiceIsGoneWhenBothAnnouncementsAre) {
    qv::os::FoundService wired = Announced("B", {false, true, false});
    qv::os::FoundService wifi = wired;
    // Same name, address and settings under another key: the board has to list one counter while
    // it tracks two announcements.
    wifi.key = "3/0/B";
    board.Found(wired, now);
    board.Found(wifi, now);
    board.Lost(wired.key, now);
    EXPECT_TRUE(board.Counters().at(0).online);
    board.Lost(wifi.key, now);
    EXPECT_FALSE(board.Counters().at(0).online);
}

TEST_F(CounterBoardTest, TheOnlyKitchenPrinterGoneForAMinuteIsAskedAboutOnce) {
    board.SetOwnRoles({true, false, false});
    board.Found(Announced("B", {true, true, false}), now);
    board.Lost("2/0/B", now);
    // The minute runs from the time given to Lost: at 59 s nothing is due, at 60 s it is.
    EXPECT_FALSE(board.TakeOverDue(now + 59s));
    const auto due = board.TakeOverDue(now + 60s);
    ASSERT_TRUE(due);
    EXPECT_EQ(due->name, "B");
    EXPECT_EQ(due->address, "192.168.1.20");
    EXPECT_EQ(due->roles, std::vector<CounterRole>{CounterRole::kKitchen}) << "receipts are printed here already";
    EXPECT_FALSE(board.TakeOverDue(now + 120s)) << "asked once";

    // Back and gone again: a new departure, asked about again.
    board.Found(Announced("B", {true, true, false}), now + 200s);
    // B came back at 200 s and is online here, so the earlier departure no longer counts. The next
    // one starts at 300 s and is due at 360 s.
    EXPECT_FALSE(board.TakeOverDue(now + 300s));
    board.Lost("2/0/B", now + 300s);
    EXPECT_TRUE(board.TakeOverDue(now + 360s));
}

TEST_F(CounterBoardTest, NothingToAskWhenAnotherOnlineCounterStillDoesTheWork) {
    board.Found(Announced("B", {false, true, false}), now);
    board.Found(Announced("C", {false, true, false}), now);
    board.Lost("2/0/B", now);
    // B's minute is over, but C is online and prints kitchen tickets, so there is nothing to take
    // over. This look also settles B's departure: when C is gone too, only C is asked about.
    EXPECT_FALSE(board.TakeOverDue(now + 90s));
    board.Lost("2/0/C", now + 90s);
    const auto due = board.TakeOverDue(now + 150s);
    ASSERT_TRUE(due) << "the last one printing kitchen tickets is gone";
    EXPECT_EQ(due->name, "C");
    EXPECT_FALSE(board.TakeOverDue(now + 150s)) << "B's departure was covered by C when it was looked at";
}

// Nothing says goodbye for a PC whose power or cable is cut: its
// announcements stop coming, though the caches still hold the last one.
TEST_F(CounterBoardTest, ACounterThatStopsAnnouncingIsGoneAndBackWhenHeardAgain) {
    board.Found(Announced("B", {false, true, false}), now);
    // The same key again renews the time B was last heard. Without that, the look at 80 s would
    // find 80 s of silence instead of 40 s.
    board.Found(Announced("B", {false, true, false}), now + 40s);
    board.Expire(now + 80s);
    EXPECT_TRUE(board.Counters().at(0).online) << "heard 40 s ago";
    // Now 50 s after B was last heard. The limit therefore lies above 40 s and no higher than 50
    // s, and the departure is dated from this call, which makes the take-over due at 90 + 60 = 150
    // s.
    board.Expire(now + 90s);
    EXPECT_FALSE(board.Counters().at(0).online);
    EXPECT_FALSE(board.TakeOverDue(now + 149s));
    EXPECT_TRUE(board.TakeOverDue(now + 150s)) << "a minute after it was taken as gone";
    board.Found(Announced("B", {false, true, false}), now + 160s);
    EXPECT_TRUE(board.Counters().at(0).online);
    board.Lost("2/0/B", now + 170s);
    EXPECT_FALSE(board.Counters().at(0).online) << "its goodbye still counts";
}

TEST_F(CounterBoardTest, TheMinuteCountsOnlyWhileThisCopyIsSignedInToTheShop) {
    board.SetShop("", now);
    board.Found(Announced("B", {false, true, false}), now);
    board.Lost("2/0/B", now);
    EXPECT_FALSE(board.TakeOverDue(now + 120s));
    // What was found and lost while signed out is still known, but the minute starts at this
    // sign-in: 170 s is only 50 s into it, 180 s completes it.
    board.SetShop(kShop, now + 120s);
    EXPECT_FALSE(board.TakeOverDue(now + 170s));
    EXPECT_TRUE(board.TakeOverDue(now + 180s));
}

TEST(CounterService, AnnouncesWhileSignedInAndLogsWhereOthersAnnouncedFrom) {
    LogCapture log;
    // Shared between the test and the fake the service owns, so the test can still read what was
    // announced, and play the network, after handing the fake over.
    auto shared = std::make_shared<FakeDiscovery::Shared>();
    CounterBoard::TimePoint now{std::chrono::hours(1)};
    CounterService service(
        [&](qv::os::ServiceDiscovery::Handlers handlers) {
            // Keeps the service's callbacks, so that calling found and lost below acts as the
            // daemon would.
            shared->handlers = handlers;
            return std::make_unique<FakeDiscovery>(shared);
        },
        [&] { return now; }, "counter-1", "v9");
    // The first announcement. The counts below build on it: unchanged roles leave it at 1, changed
    // roles make it 2, and the beat makes it 3.
    service.SignIn("shop01", {true, true, false});
    ASSERT_TRUE(shared->announced);
    EXPECT_EQ(shared->name, "counter-1");
    const auto own = ReadCounterTxt(shared->txt);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->shop, kShop);
    EXPECT_EQ(own->roles, (CounterRoles{true, true, false}));

    service.SetRoles({true, true, false});
    EXPECT_EQ(shared->announcements, 1) << "unchanged settings are not announced again";
    service.SetRoles({true, false, false});
    EXPECT_EQ(shared->announcements, 2);
    EXPECT_EQ(ReadCounterTxt(shared->txt)->roles, (CounterRoles{true, false, false}));

    shared->handlers.found(Announced("B", {false, true, false}, kShop, "10.0.0.7"));
    EXPECT_EQ(service.Board().Counters().size(), 1u);
    // Lost carries only the key, so the address in the "gone" log line has to be remembered from
    // the last announcement.
    shared->handlers.lost("2/0/B");
    EXPECT_EQ(log.Count("counter B announced from 10.0.0.7"), 1);
    EXPECT_EQ(log.Count("counter B gone, last announced from 10.0.0.7"), 1);

    qv::os::FoundService forged = Announced("C", {}, kShop, "10.0.0.9");
    // Starts as a valid record of this shop, so the bad flag alone makes it unreadable. It is
    // logged with its source address and never reaches the board, which still holds just B.
    forged.txt["kitchen"] = "maybe";
    shared->handlers.found(forged);
    EXPECT_EQ(log.Count("unreadable: C from 10.0.0.9"), 1);
    EXPECT_EQ(service.Board().Counters().size(), 1u);

    // The clock has stood still since the last announcement, so this is one second short of a full
    // beat. The next second completes it.
    now += CounterService::kBeat - 1s;
    service.Tick();
    EXPECT_EQ(shared->announcements, 2);
    now += 1s;
    service.Tick();
    EXPECT_EQ(shared->announcements, 3) << "announced again while nothing changed";
    // The third announcement carries beat 1, so the number does not simply count announcements.
    EXPECT_EQ(ReadCounterTxt(shared->txt)->beat, 1u);

    service.SignOut();
    EXPECT_FALSE(shared->announced);
    // A full beat passes, so this Tick would announce again if the service were still signed in.
    now += CounterService::kBeat;
    service.Tick();
    EXPECT_FALSE(shared->announced) << "signed out: nothing announced";
}

TEST(CounterService, WithoutADaemonTheCopyWorksAlone) {
    // The factory returns null, as when no discovery can be opened. Sign-in, a change of roles and
    // sign-out must all get by without one.
    CounterService service([](qv::os::ServiceDiscovery::Handlers) { return nullptr; },
                           [] { return CounterBoard::TimePoint{}; }, "counter-1", "v9");
    service.SignIn("shop01", {true, true, true});
    service.SetRoles({false, false, false});
    service.SignOut();
    EXPECT_TRUE(service.Board().Counters().empty());
}
