// What the new-order list's first page says of the orders waiting for a person.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "attention/newlistwatch.h"

namespace {

WatchedRow Placed(const char* id, const char* placed) {
    WatchedRow row;
    row.id = id;
    row.placed = placed;
    return row;
}

TEST(NewListWatch, RecentOrdersWaitAndOnesGoneFromAWholeListWereHandledElsewhere) {
    std::time_t now = 0;
    ASSERT_TRUE(VendorTime("2026-12-14 12:00:00", now));
    const std::vector<WatchedRow> rows = {Placed("new", "2026-12-14 11:55:00"), Placed("hour", "2026-12-14 10:01:00"),
                                          Placed("old", "2026-12-14 09:00:00"), Placed("odd", "soon")};
    const NewListLook look = LookAtNewList(rows, 4, {"new", "elsewhere"}, now, 120);
    EXPECT_EQ(look.waiting, (std::vector<std::string>{"new", "hour"}));
    EXPECT_EQ(look.gone, std::vector<std::string>{"elsewhere"});

    // More than a page: an order not on the first one may be on the next.
    EXPECT_TRUE(LookAtNewList(rows, 25, {"elsewhere"}, now, 120).gone.empty());
    EXPECT_TRUE(LookAtNewList(rows, -1, {"elsewhere"}, now, 120).gone.empty());
}

TEST(NewListWatch, VendorTimesAreChinaStandardTime) {
    std::time_t when = 0;
    ASSERT_TRUE(VendorTime("1970-01-01 08:00:10", when));
    EXPECT_EQ(when, 10);
    EXPECT_FALSE(VendorTime("2026-12-14", when));
    EXPECT_FALSE(VendorTime("2026-12-14 08:00:00 tomorrow", when));
}

}  // namespace
