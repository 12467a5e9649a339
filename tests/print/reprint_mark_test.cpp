// The head of a receipt tells an original from a copy: "补打" when part of an
// earlier copy may be on paper, "重打" when the cashier printed it again.
#include <gtest/gtest.h>

#include <string>

#include "escposview/decoder.h"
#include "escposview/text_format.h"
#include "sample_orders.h"
#include "print/layout/cposprinter.h"
#include "usb_fixture.h"

namespace {

TEST(ReprintMark, HeadsEachCopyWithWhatKindOfCopyItIs) {
    LayoutSettings layout;
    layout.receipt_copies = 2;
    const struct {
        bool crash_reprint;
        bool cashier_reprint;
        const char* mark;  // empty: no mark
    } cases[] = {
        {false, false, ""},
        {false, true, "重打"},
        {true, false, "补打"},
        // Part of the cashier's copy may be on paper already: that matters more.
        {true, true, "补打"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("crash ") + (c.crash_reprint ? "yes" : "no") + ", cashier " +
                     (c.cashier_reprint ? "yes" : "no"));
        UsbFixture usb("one");
        CWaimaiOrder order = DeliveryOrder();
        order.cashier_reprint = c.cashier_reprint;
        CPosPrinter printer;
        ASSERT_EQ(printer.PrintShouyinJob(order, c.crash_reprint, layout).kind, PrintOutcome::Kind::kPrinted);
        const std::string text = qv::escposview::FormatText(qv::escposview::Decode(usb.Written("lp0")));
        for (const char* other : {"重打", "补打"}) {
            std::size_t count = 0;
            for (std::size_t at = text.find(other); at != std::string::npos; at = text.find(other, at + 1)) ++count;
            // One mark per copy, and only the right one.
            EXPECT_EQ(count, std::string(c.mark) == other ? 2u : 0u) << other << "\n" << text;
        }
    }
}

}  // namespace
