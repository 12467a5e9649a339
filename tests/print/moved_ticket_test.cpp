// A kitchen printer's tickets as they come out on its fallback.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "base/params.h"
#include "escposview/decoder.h"
#include "escposview/kitchen_printer.h"
#include "golden.h"
#include "print/layout/cposprinter.h"
#include "print/settings/shouyinsetting.h"
#include "sample_orders.h"
#include "support/log_capture.h"
#include "usb_fixture.h"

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

// The cancellation of a moved ticket names the same kitchen and paper.
TEST(MovedTicket, ItsCancellationIsLaidOutAsItWas) {
    const ChufangPrinter origin{"1716000000", "热菜间", "127.0.0.2", "80", "0", "1", "3,7"};
    CPosPrinter printer;
    printer.m_mode = 3;
    const ChufangMove move{"热菜间", "58"};
    printer.PrintChufangCancellation(origin, KitchenOrder(), false, "12:34", LayoutSettings(), &move);
    EXPECT_TRUE(MatchesGolden("cancellation_moved_80_to_58", RenderJob(printer.TakeMemory())));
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


namespace {

using namespace std::chrono_literals;

// The moved tickets reach the printer they went to, in its own paper, as
// the layout renders them: a kitchen printer at its address, the receipt
// printer wherever the settings put it.
TEST(MovedTicketJob, GoesToTheFallbackAtItsPaper) {
    LogCapture log;
    const ChufangPrinter origin{"1", "热菜间", "127.0.0.2", "80", "0", "0", ""};
    LayoutSettings layout;
    layout.receipt_guige = "58";
    const auto expected = [&](const std::string& guige) {
        return CPosPrinter().RenderChufangMoved(origin, KitchenOrder(), true, ChufangMove{"热菜间", guige}, layout);
    };

    qv::escposview::KitchenPrinter kitchen("127.0.0.6", 0);
    CPosPrinter::SetChufangTimeouts(2s, 2s);
    const ChufangPrinter to{"2", "凉菜间", "127.0.0.6:" + std::to_string(kitchen.Port()), "58", "0", "0", ""};
    CWaimaiOrder order = KitchenOrder();
    EXPECT_EQ(CPosPrinter().PrintChufangMovedJob(to, origin, order, true, layout).kind, PrintOutcome::Kind::kPrinted);
    ASSERT_TRUE(kitchen.WaitForJobs(1, 5s));
    EXPECT_EQ(kitchen.Jobs()[0].bytes, expected("58"));

    {
        UsbFixture usb("one");
        EXPECT_EQ(CPosPrinter().PrintShouyinMovedJob(origin, order, true, layout).kind, PrintOutcome::Kind::kPrinted);
        EXPECT_EQ(usb.Written("lp0"), expected("58"));
    }

    qv::escposview::KitchenPrinter receipt("127.0.0.7", 0);
    struct ReceiptOnUsbAfter {
        ~ReceiptOnUsbAfter() {
            SetParam(kShouyinKindKey, "", false);
            SetParam(kShouyinAddressKey, "", false);
        }
    } restore;
    SetParam(kShouyinKindKey, kShouyinKindNetwork, false);
    SetParam(kShouyinAddressKey, "127.0.0.7:" + std::to_string(receipt.Port()), false);
    layout.receipt_guige = "80";
    EXPECT_EQ(CPosPrinter().PrintShouyinMovedJob(origin, order, true, layout).kind, PrintOutcome::Kind::kPrinted);
    ASSERT_TRUE(receipt.WaitForJobs(1, 5s));
    EXPECT_EQ(receipt.Jobs()[0].bytes, expected("80"));
}

}  // namespace
