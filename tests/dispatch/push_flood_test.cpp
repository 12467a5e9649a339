// What a flood of forged new-order frames can make the client take in.
#include <gtest/gtest.h>

#include "network/pushflood.h"

namespace {

TEST(PushFlood, TakesTheLimitPerWindowAndReportsEachFloodOnce) {
    PushFlood flood(3, 1000);
    long long now = 5000;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(flood.Admit(now + i));
    EXPECT_FALSE(flood.Admit(now + 10));
    EXPECT_TRUE(flood.FirstDropOfFlood());
    EXPECT_FALSE(flood.Admit(now + 20));
    EXPECT_FALSE(flood.FirstDropOfFlood()) << "one log line per flood";

    // The first taken push leaves the window: one more fits, then the window is full again.
    EXPECT_TRUE(flood.Admit(now + 1000));
    EXPECT_FALSE(flood.Admit(now + 1000));
    EXPECT_TRUE(flood.FirstDropOfFlood()) << "a new flood after a taken push is reported again";

    // A quiet minute and the whole allowance is back.
    now += 5000;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(flood.Admit(now));
}

}  // namespace
