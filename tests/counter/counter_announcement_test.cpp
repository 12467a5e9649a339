/*
 * Checks the text record a counter publishes: CounterTxt writes it from an announcement and
 * ReadCounterTxt parses it back. Sample() builds a fresh announcement on each call, so a test can
 * damage its own record without touching another's. The tests cover the shop hash, a round trip
 * through both functions, and records with one field damaged, which must be refused.
 */
#include <gtest/gtest.h>

#include "counter/counterannouncement.h"

namespace {

CounterAnnouncement Sample() {
    CounterAnnouncement announcement;
    announcement.shop = ShopAccountHash("shop01");
    announcement.pc = "前台电脑";
    // In the order receipt, kitchen, confirm: the record then reads 1, 0, 1, so a swap of kitchen
    // with either neighbour would show.
    announcement.roles = CounterRoles{true, false, true};
    announcement.version = "abc1234567";
    return announcement;
}

}  // namespace

TEST(CounterAnnouncement, TheShopIsNamedByAHashThatNeverHoldsTheAccount) {
    const std::string hash = ShopAccountHash("shop01");
    EXPECT_EQ(hash.size(), 32u);
    EXPECT_EQ(hash, ShopAccountHash("shop01"));
    EXPECT_NE(hash, ShopAccountHash("shop02"));
    EXPECT_EQ(hash.find("shop01"), std::string::npos);
    for (const auto& entry : CounterTxt(Sample())) EXPECT_EQ(entry.second.find("shop01"), std::string::npos);
}

TEST(CounterAnnouncement, ReadsBackWhatItAnnounces) {
    const qv::os::ServiceTxt txt = CounterTxt(Sample());
    EXPECT_EQ(txt.at("receipt"), "1");
    EXPECT_EQ(txt.at("kitchen"), "0");
    EXPECT_EQ(txt.at("confirm"), "1");
    const auto read = ReadCounterTxt(txt);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->shop, Sample().shop);
    EXPECT_EQ(read->pc, "前台电脑");
    EXPECT_EQ(read->roles, Sample().roles);
    EXPECT_EQ(read->version, "abc1234567");
}

// Anyone on the network may announce the service: a record that is not
// exactly what a copy writes is not taken for a counter.
TEST(CounterAnnouncement, MalformedRecordsAreRefused) {
    const struct {
        const char* what;
        const char* key;
        std::string value;
        bool erase;
    } cases[] = {
        {"no shop", "shop", "", true},
        {"short shop", "shop", "abc", false},
        {"flag not 0 or 1", "kitchen", "yes", false},
        {"no flag", "confirm", "", true},
        {"control bytes in the name", "pc", "a\x1b[2Jb", false},
        {"name too long", "pc", std::string(64, 'x'), false},
        {"no version", "ver", "", true},
        {"beat not a number", "beat", "-1", false},
        {"no beat", "beat", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a valid record, so the one key erased or overwritten is the only
        // reason for a refusal.
        qv::os::ServiceTxt txt = CounterTxt(Sample());
        if (c.erase) {
            txt.erase(c.key);
        } else {
            txt[c.key] = c.value;
        }
        EXPECT_FALSE(ReadCounterTxt(txt));
    }
}
