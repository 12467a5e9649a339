// Which printer faults become events, played second by second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attention/printerfaultwatch.h"
#include "helper/cdovatrekstring.h"

namespace {

using Printer = PrinterFaultWatch::Printer;

// The first two fields stay the same in every state, so successive looks speak of one printer
// whose fault, word and queue change.
Printer Kitchen(bool fault, std::size_t waiting, const wchar_t* word = L"缺纸") {
    return Printer{"k1", L"后厨1", word, fault, waiting};
}

// Steps must be listed by rising `from`: Changes only moves forward through them.
struct Step {
    int from;  // seconds; the state holds until the next step
    Printer printer;
};

// "<second> raised|recovered <text>" for each change over the first `seconds`.
std::vector<std::string> Changes(const std::vector<Step>& steps, int seconds) {
    PrinterFaultWatch watch;
    std::vector<std::string> changes;
    std::size_t next = 0;
    // Needs at least one step. The first one's state also covers any seconds before its own
    // `from`.
    Printer current = steps.front().printer;
    for (int t = 0; t <= seconds; ++t) {
        while (next < steps.size() && steps[next].from <= t) current = steps[next++].printer;
        // A step is applied before the look of its second, so paper that is back at 30 is seen at
        // 30.
        for (const auto& change : watch.Look({current}, PrinterFaultWatch::Clock::time_point{} + std::chrono::seconds(t))) {
            const std::string text = CDovatrekString::UnicodeToUtf8(change.card.text);
            // Any kind other than kRaised is written as recovered.
            changes.push_back(std::to_string(t) + (change.kind == change.kRaised ? " raised " : " recovered ") + text);
        }
    }
    return changes;
}

TEST(PrinterFaultWatch, AFaultWithTicketsWaitingIsRaisedOnceAfterTenSeconds) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> changes;
    };
    // The hold runs from the start of each fault: a fault from 0 is raised at 10, a blip that ends
    // at 6 is not raised, and one that starts again at 14 is raised at 24. When the waiting
    // tickets drop to 0 while the printer is still out, no recovery is reported, since it hasn't
    // printed again.
    const Case cases[] = {
        {"paper out with 3 waiting, paper back at 30 s",
         {{0, Kitchen(true, 3)}, {30, Kitchen(false, 0)}},
         {"10 raised 后厨1 缺纸，3 张待打", "30 recovered 后厨1 已恢复打印"}},
        {"a blip shorter than the hold says nothing", {{0, Kitchen(true, 1)}, {6, Kitchen(false, 0)}}, {}},
        {"a fault with nothing waiting says nothing", {{0, Kitchen(true, 0)}}, {}},
        {"tickets given up while it stays out: the card goes quietly",
         {{0, Kitchen(true, 2)}, {20, Kitchen(true, 0)}},
         {"10 raised 后厨1 缺纸，2 张待打"}},
        {"failing again after it recovered is a new fault",
         {{0, Kitchen(true, 1)}, {12, Kitchen(false, 0)}, {14, Kitchen(true, 1, L"离线")}},
         {"10 raised 后厨1 缺纸，1 张待打", "12 recovered 后厨1 已恢复打印", "24 raised 后厨1 离线，1 张待打"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Changes(c.steps, 60), c.changes);
    }
}

TEST(PrinterFaultWatch, TheCardSaysWhatWaitsAndGoesFiveSecondsAfterTheRecovery) {
    PrinterFaultWatch watch;
    const auto at = [](int s) { return PrinterFaultWatch::Clock::time_point{} + std::chrono::seconds(s); };
    // The hold is measured between looks: this one starts it at 0, and the one at 10 finds the ten
    // seconds full and puts up the card.
    watch.Look({Kitchen(true, 3)}, at(0));
    watch.Look({Kitchen(true, 3)}, at(10));
    ASSERT_EQ(watch.Cards().size(), 1u);
    EXPECT_EQ(watch.Cards()[0].text, L"后厨1 缺纸，3 张待打");
    watch.Look({Kitchen(true, 4)}, at(11));
    EXPECT_EQ(watch.Cards()[0].text, L"后厨1 缺纸，4 张待打") << "the count follows, without a second event";

    watch.Look({Kitchen(false, 0)}, at(20));
    ASSERT_EQ(watch.Cards().size(), 1u);
    EXPECT_EQ(watch.Cards()[0].text, L"后厨1 已恢复打印");
    EXPECT_TRUE(watch.Cards()[0].recovered);
    // The recovered card counts from the look at 20: after 4 s it is still there, and at 25 its
    // five seconds are up.
    watch.Look({Kitchen(false, 0)}, at(24));
    EXPECT_EQ(watch.Cards().size(), 1u);
    watch.Look({Kitchen(false, 0)}, at(25));
    EXPECT_TRUE(watch.Cards().empty());
}

TEST(PrinterFaultWatch, ADeletedPrinterLeavesNoCard) {
    PrinterFaultWatch watch;
    const auto at = [](int s) { return PrinterFaultWatch::Clock::time_point{} + std::chrono::seconds(s); };
    watch.Look({Kitchen(true, 1)}, at(0));
    watch.Look({Kitchen(true, 1)}, at(10));
    ASSERT_EQ(watch.Cards().size(), 1u);
    // An empty list means the printer no longer exists. Its card goes at this very look, without
    // the five seconds a recovered printer's card stays.
    watch.Look({}, at(11));
    EXPECT_TRUE(watch.Cards().empty());
}

}  // namespace
