// The day's figures as the receipt printer gets them, and the journal's print figures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "golden.h"
#include "print/journal/daysummary.h"
#include "print/layout/cposprinter.h"
#include "print/layout/daysummaryslip.h"
#include "print/journal/printfigures.h"

namespace {

// Builds a fixed day of 24 orders, has it summarized and laid out as a slip on both paper widths,
// and compares the rendered text with golden files. The figures about printing are set by hand
// after SummarizeDay, so the slip tests need no journal. The counting of journal entries is tested
// separately, on entries made by Entry and Moved. Since the golden files depend on the sample, a
// change to any formula in it changes the expected slips.
DaySummary SampleDay() {
    std::vector<DayOrder> orders;
    const char* const dishes[] = {"红烧牛肉面", "凉拌黄瓜", "双人套餐（含饮料两杯，可换口味）", "米饭"};
    const char* const states[] = {"交易成功", "交易成功", "已确认", "配送中", "未处理", "交易失败"};
    for (int i = 0; i < 24; ++i) {
        DayOrder o;
        // The states repeat every six orders, but order 0 is cancelled instead. That leaves seven
        // orders in the first state, from i = 1, 6, 7, 12, 13, 18 and 19, and four in each of the
        // others.
        o.status = i == 0 ? "已取消" : states[i % 6];
        // Prices run from 20 to 48.75. Steps of 1.25 are exact in binary, so the sums carry no
        // rounding error.
        o.order.price = 20 + i * 1.25;
        o.order.refund_status = i == 5 ? "2" : "0";
        o.order.is_selftake = i % 4 == 0 ? "1" : "0";
        char when[32];
        // Three orders fall in each hour from 10 to 17; the last, i = 23, is at 17:41.
        std::snprintf(when, sizeof when, "2027-01-04 %02d:%02d:00", 10 + i / 3, (i * 7) % 60);
        o.order.order_date = when;
        // Order i has i % 4 + 1 dishes, so the first dish is in all 24 orders and the fourth in
        // only six.
        for (int d = 0; d <= i % 4; ++d) {
            CWaimaiOrderItem item;
            item.food_name = dishes[d];
            item.quantity = std::to_string(1 + (i + d) % 3);
            o.order.order_item.push_back(item);
        }
        o.from_server = i % 5 == 0;
        orders.push_back(o);
    }
    DaySummary summary = SummarizeDay("2027-01-04", orders);
    summary.prints = PrintFigures{48, 2, 1, 3};
    summary.missing = 1;
    return summary;
}

TEST(DaySummarySlip, LaysOutTheDayForEachPaper) {
    // The time passed below is 07:00 on 2027-01-04 in UTC. Fixing the zone keeps a local time made
    // from it the same on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    for (const char* guige : {"58", "80"}) {
        CPosPrinter printer;
        printer.m_mode = 3;
        WriteDaySummary(printer, SampleDay(), guige, std::time_t{1799046000});
        EXPECT_TRUE(MatchesGolden(std::string("day_summary_") + guige, RenderJob(printer.TakeMemory())));
    }
    // A day the journal no longer keeps says so instead of counting nothing.
    DaySummary old = SampleDay();
    old.prints.reset();
    CPosPrinter printer;
    printer.m_mode = 3;
    WriteDaySummary(printer, old, "58", std::time_t{1799046000});
    const std::string text = RenderJob(printer.TakeMemory());
    EXPECT_NE(text.find("打印记录已清理"), std::string::npos);
    EXPECT_EQ(text.find("出票"), std::string::npos);
}

JournalEntry Entry(std::int64_t created, JournalState state, JournalSource source, bool reprint = false) {
    JournalEntry entry;
    entry.created_ms = created;
    entry.state = state;
    entry.source = source;
    entry.reprint = reprint;
    return entry;
}

// A failed entry whose note starts with kMovedToNote, which is what keeps it out of the failed
// count.
JournalEntry Moved(std::int64_t created) {
    JournalEntry entry = Entry(created, JournalState::kFailed, JournalSource::kPush);
    entry.note = std::string(kMovedToNote) + "凉菜间";
    return entry;
}

TEST(DayPrintFigures, CountsTheDaysTicketsOnly) {
    const std::int64_t from = 1000, to = 2000;
    // The start counts and the end does not: 999 and 2000 fall outside. Printed is 3, from 1000,
    // 1100 and 1200; failed is 1, from 1300 alone, since 1500 was moved; 1400 is still waiting and
    // is in neither.
    const PrintFigures f = CountPrints(
        {
            Entry(999, JournalState::kPrinted, JournalSource::kPush),
            Entry(1000, JournalState::kPrinted, JournalSource::kPush),
            Entry(1100, JournalState::kPrinted, JournalSource::kReprint),
            Entry(1200, JournalState::kPrinted, JournalSource::kResumed, true),
            Entry(1300, JournalState::kFailed, JournalSource::kRecovered),
            Entry(1400, JournalState::kWaiting, JournalSource::kPush),
            Entry(2000, JournalState::kFailed, JournalSource::kPush),
            // Moved to its fallback, whose own entry counts.
            Moved(1500),
        },
        from, to);
    EXPECT_EQ(f.printed, 3);
    EXPECT_EQ(f.reprints, 1);
    EXPECT_EQ(f.marked, 1);
    EXPECT_EQ(f.failed, 1);

    // One hour into 10 January, eight days after the day asked for. The answer must be an empty
    // optional, not figures of zero, so that the slip can tell the two apart.
    const std::int64_t now = DayStartMs("2027-01-10") + 3600 * 1000;
    EXPECT_FALSE(DayPrintFigures("2027-01-02", now, "/nonexistent/pos.db").has_value());
    EXPECT_FALSE(DayPrintFigures("no day", now, "/nonexistent/pos.db").has_value());
}

}  // namespace
