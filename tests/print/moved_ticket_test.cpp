// A kitchen printer's tickets as they come out on its fallback.
#include <gtest/gtest.h>

#include <string>

#include "escposview/decoder.h"
#include "golden.h"
#include "print/layout/cposprinter.h"
#include "sample_orders.h"

namespace {

TEST(MovedTicket, HeadedWithItsOwnPrinterOnTheFallbacksPaper) {
    const struct {
        const char* golden;
        const char* origin_guige;  // the paper of the printer the tickets were for
        const char* fendan;
        const char* to_guige;
        bool reprint;
    } cases[] = {
        {"ticket_moved_80_to_58", "80", "0", "58", false},
        {"ticket_moved_58_to_80_per_dish", "58", "1", "80", false},
        {"ticket_moved_marked_58", "58", "0", "58", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const ChufangPrinter origin{"1716000000", "热菜间", "127.0.0.2", c.origin_guige, c.fendan, "1", "3,7"};
        const std::string bytes = CPosPrinter().RenderChufangMoved(origin, KitchenOrder(), c.reprint,
                                                                   ChufangMove{"热菜间", c.to_guige}, LayoutSettings());
        EXPECT_TRUE(MatchesGolden(c.golden, RenderJob(bytes)));
        // Every ticket of the origin's, each headed with where it came from.
        const auto document = qv::escposview::Decode(bytes);
        int headed = 0;
        for (const auto& line : document.Lines()) headed += line.Text() == "转自 热菜间";
        EXPECT_EQ(headed, document.CutCount());
    }
}

// A long name does not run off the paper: it wraps at the normal size.
TEST(MovedTicket, ALongPrinterNameWrapsAtTheNormalSize) {
    const ChufangPrinter origin{"1716000000", "x", "127.0.0.2", "80", "0", "0", ""};
    const std::string name = "一号楼二层东侧热菜间的出品打印机";
    const std::string bytes =
        CPosPrinter().RenderChufangMoved(origin, KitchenOrder(), false, ChufangMove{name, "58"}, LayoutSettings());
    const auto lines = qv::escposview::Decode(bytes).Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].FirstSize(), qv::escposview::Size::kNormal);
    EXPECT_LE(lines[0].Columns(), 32);
    EXPECT_EQ(lines[0].Text().rfind("转自 一号楼", 0), 0u);
}

}  // namespace
