// What a flood of forged new-order frames can make the client take in.
#include <gtest/gtest.h>

#include "push/pushflood.h"
#include "print/engine/refusedorders.h"

namespace {

TEST(PushFlood, TakesTheLimitPerWindowAndReportsOnceAWindowWithCounts) {
    PushFlood flood(3, 1000);
    long long now = 5000;
    std::size_t taken = 0;
    std::size_t hints = 0;
    EXPECT_FALSE(flood.Report(now, taken, hints)) << "no flood, nothing to say";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(flood.Admit(now + i));
    EXPECT_FALSE(flood.Admit(now + 10));
    EXPECT_FALSE(flood.Admit(now + 20));
    ASSERT_TRUE(flood.Report(now + 20, taken, hints));
    EXPECT_EQ(taken, 3u);
    EXPECT_EQ(hints, 2u);
    EXPECT_FALSE(flood.Admit(now + 30));
    EXPECT_FALSE(flood.Report(now + 30, taken, hints)) << "one line a window";

    // The first taken push leaves the window: one more fits, then the window is full again.
    EXPECT_TRUE(flood.Admit(now + 1000));
    EXPECT_FALSE(flood.Admit(now + 1000));
    ASSERT_TRUE(flood.Report(now + 1020, taken, hints));
    EXPECT_EQ(taken, 1u);
    EXPECT_EQ(hints, 2u);

    // A quiet window and the whole allowance is back.
    now += 5000;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(flood.Admit(now));
    EXPECT_FALSE(flood.Report(now, taken, hints));
}

TEST(RefusedOrders, KeepsTheNewestOfTheDayOnly) {
    const std::int64_t noon = 1767240000000;  // 2026-01-01 12:00 in the vendor's zone
    RefusedOrders refused(3);
    for (const char* id : {"1", "2", "3", "4"}) refused.Add(id, noon);
    EXPECT_FALSE(refused.Has("1", noon)) << "the oldest goes first";
    for (const char* id : {"2", "3", "4"}) EXPECT_TRUE(refused.Has(id, noon)) << id;
    refused.Add("4", noon);
    EXPECT_TRUE(refused.Has("2", noon)) << "an id named again takes no second place";
    EXPECT_TRUE(refused.Has("4", noon + 11LL * 3600 * 1000)) << "23:00 is the same day";
    EXPECT_FALSE(refused.Has("4", noon + 12LL * 3600 * 1000)) << "a new day asks again";
}

}  // namespace
