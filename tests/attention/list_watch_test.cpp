// What the watch of the refund and cancelled lists takes for news.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attention/listwatch.h"

namespace {

WatchedRow Row(const char* id, const char* refund_status = "") {
    WatchedRow row;
    row.id = id;
    row.refund_status = refund_status;
    return row;
}

std::vector<std::string> Ids(const std::vector<WatchedRow>& rows) {
    std::vector<std::string> ids;
    for (const WatchedRow& row : rows) ids.push_back(row.id);
    return ids;
}

TEST(ListWatch, RefundRequestsWaitingForTheShopAreNewsOnce) {
    ListWatch watch;
    std::vector<std::string> answered;
    // At sign-in every request still waiting for the shop needs an answer;
    // answered ones, and one asked again that the vendor's staff now hold, do not.
    EXPECT_EQ(Ids(watch.LookAtRefunds({Row("a", "1"), Row("b", "2"), Row("c", "5"), Row("e", "1")}, answered)),
              (std::vector<std::string>{"a", "e"}));
    EXPECT_EQ(watch.WaitingRefunds(), 2);
    EXPECT_TRUE(Ids(watch.LookAtRefunds({Row("a", "1"), Row("b", "2"), Row("e", "1")}, answered)).empty());
    EXPECT_TRUE(answered.empty());

    // A new request; "a" answered (refused, still on the list), "e" gone from it.
    EXPECT_EQ(Ids(watch.LookAtRefunds({Row("d", "1"), Row("a", "3"), Row("b", "2")}, answered)),
              std::vector<std::string>{"d"});
    EXPECT_EQ(answered, (std::vector<std::string>{"a", "e"}));
    EXPECT_EQ(watch.WaitingRefunds(), 1);
}

TEST(ListWatch, CancellationsAreNewsFromTheSecondLookOn) {
    ListWatch watch;
    bool first = false;
    EXPECT_EQ(Ids(watch.LookAtCancelled({Row("x"), Row("y")}, first)), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(first) << "the caller decides what of the first look is new";
    EXPECT_EQ(Ids(watch.LookAtCancelled({Row("z"), Row("x"), Row("y")}, first)), std::vector<std::string>{"z"});
    EXPECT_FALSE(first);
    EXPECT_TRUE(watch.LookAtCancelled({Row("z"), Row("x")}, first).empty());
}

TEST(ListWatch, RefundStateWords) {
    EXPECT_EQ(RefundStateText("1"), L"待商家处理");
    EXPECT_EQ(RefundStateText("5"), L"等待客服处理");
    EXPECT_EQ(RefundStateText("9"), L"");
}

}  // namespace
