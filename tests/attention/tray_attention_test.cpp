// What the tray icon counts and lists while the workspace is hidden.
#include <gtest/gtest.h>

#include "attention/trayattention.h"

namespace {

TEST(TrayAttention, CountsWhatWaitsForAPersonAndListsIt) {
    struct Case {
        const char* name;
        AttentionFacts facts;
        int count;
        bool attention;
        std::wstring tip;
    };
    // The facts are, in order, waiting orders, refund requests, lines about dead printers, whether
    // it is connected, and tickets to print. A refund count of -1 means not known and adds
    // nothing. The tip leaves out whatever is zero, and a dead printer calls for attention while
    // the count stays 0.
    const Case cases[] = {
        {"all quiet", {0, 0, {}, true, 0}, 0, false, L"店 · 已连接 · 待打 0"},
        {"refunds not known yet", {0, -1, {}, true, 0}, 0, false, L"店 · 已连接 · 待打 0"},
        {"one order waits", {1, 0, {}, true, 2}, 1, true, L"店 · 已连接 · 待打 2\n待接单 1"},
        {"orders and refunds add up", {2, 1, {}, false, 0}, 3, true, L"店 · 重连中 · 待打 0\n待接单 2 · 退款申请 1"},
        {"a refund alone", {0, 2, {}, true, 0}, 2, true, L"店 · 已连接 · 待打 0\n退款申请 2"},
        {"a dead printer needs someone, though nothing is counted",
         {0, 0, {L"后厨1：缺纸 · 待打 3"}, true, 3},
         0,
         true,
         L"店 · 已连接 · 待打 3\n后厨1：缺纸 · 待打 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrayLook look = TrayLookOf(L"店", c.facts);
        EXPECT_EQ(look.count, c.count);
        EXPECT_EQ(look.attention, c.attention);
        EXPECT_EQ(look.tip, c.tip);
    }
}

}  // namespace
