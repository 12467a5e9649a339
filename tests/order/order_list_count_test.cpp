/*
 * Checks how the "count" value of an order list becomes a number of orders, and that number a
 * number of pages. Each case parses a JSON value, passes it to OrderListCount and the result on to
 * OrderListPageCount.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>
#include <string>
#include <vector>

#include "api/orderlistquery.h"

namespace {

struct CountCase {
    const char* count;  // the JSON value of "count"
    int orders;
    int pages;
};

TEST(OrderListCount, CountIsReadAsAtoiAndPagedByTwenty) {
    // Pages are rounded up and never fewer than 1: 20 orders give 1 page, 21 give 2, and -5 still
    // gives 1. Texts beyond the int range stop at INT_MAX or INT_MIN. INT_MAX orders make
    // 107374183 pages, a case where adding 19 in int before dividing would overflow.
    const std::vector<CountCase> cases = {
        {R"("0")", 0, 1},
        {R"("1")", 1, 1},
        {R"("20")", 20, 1},
        {R"("21")", 21, 2},
        {R"("40")", 40, 2},
        {R"("41")", 41, 3},
        {R"("  41 orders")", 41, 3},
        {R"("\t+41")", 41, 3},
        {R"("-5")", -5, 1},
        {R"("4.9e3")", 4, 1},
        {R"("")", 0, 1},
        {R"("abc")", 0, 1},
        {R"("- 5")", 0, 1},
        {R"("2147483647")", INT_MAX, 107374183},
        {R"("99999999999999999999")", INT_MAX, 107374183},
        {R"("-99999999999999999999")", INT_MIN, 1},
        {"41", 41, 3},
        {"41.5", 0, 1},
        {"null", 0, 1},
        {"[\"41\"]", 0, 1},
    };
    for (const CountCase& c : cases) {
        rapidjson::Document value;
        value.Parse(c.count);
        ASSERT_FALSE(value.HasParseError()) << c.count;
        const int orders = OrderListCount(&value);
        EXPECT_EQ(orders, c.orders) << c.count;
        EXPECT_EQ(OrderListPageCount(orders), c.pages) << c.count;
    }
    // A null pointer counts as no orders.
    EXPECT_EQ(OrderListCount(nullptr), 0);
}

}  // namespace
