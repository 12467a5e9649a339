// Previews are the very bytes the printers get: decoded, they read the same.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "escposview/decoder.h"
#include "escposview/kitchen_printer.h"
#include "escposview/text_format.h"
#include "sample_orders.h"
#include "print/settings/chufangprinter.h"
#include "print/layout/cposprinter.h"
#include "usb_fixture.h"

namespace {

using namespace std::chrono_literals;

std::string Text(const std::string& bytes) {
    return qv::escposview::FormatText(qv::escposview::Decode(bytes));
}

struct ReceiptCase {
    const char* name;
    // A factory rather than an order, so the print and the preview each start from a newly built
    // one and nothing done to the first can reach the second.
    CWaimaiOrder (*order)();
    const char* guige;
    long copies;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const ReceiptCase& c, std::ostream* out) { *out << c.name; }

class ReceiptPreview : public ::testing::TestWithParam<ReceiptCase> {};

TEST_P(ReceiptPreview, ReadsAsThePrintedReceipt) {
    const ReceiptCase& c = GetParam();
    LayoutSettings layout;
    layout.receipt_guige = c.guige;
    layout.receipt_copies = c.copies;
    std::string printed;
    {
        // The bytes are copied out before this fixture ends, because the fixture without a printer
        // takes its place for the preview.
        UsbFixture usb("one");
        CWaimaiOrder order = c.order();
        CPosPrinter printer;
        ASSERT_TRUE(printer.PrintWaimaiOrderShouyin(order, layout));
        printed = usb.Written("lp0");
    }
    // No USB printer at all: a preview needs none.
    UsbFixture none("none", false);
    const std::string preview = CPosPrinter().PreviewShouyin(c.order(), layout);
    EXPECT_EQ(preview, printed);
    EXPECT_EQ(Text(preview), Text(printed));
    // Two empty results would also be equal, so at least one cut is required.
    EXPECT_NE(Text(preview).find("----- cut -----"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Orders, ReceiptPreview,
                         ::testing::Values(ReceiptCase{"delivery58", DeliveryOrder, "58", 1},
                                           ReceiptCase{"selftake80", SelftakeOrder, "80", 1},
                                           ReceiptCase{"twoCopies", DeliveryOrder, "80", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KitchenPreview, ReadsAsThePrintedTicketsOfThatPrinter) {
    qv::escposview::KitchenPrinter emulator("127.0.0.2", 0);
    // The printer's ip below carries no port, so the emulator's port is set for kitchen printing
    // as a whole.
    CPosPrinter::SetChufangPort(emulator.Port());
    CPosPrinter::SetChufangTimeouts(2s, 2s);
    struct Case {
        const char* fendan;
        const char* fenlei;
        const char* ids;
        const char* guige;
    };
    const Case cases[] = {{"0", "0", "", "80"}, {"1", "1", "3,7", "58"}, {"1", "1", "9", "80"}};
    std::size_t jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fendan) + "/" + c.ids + "/" + c.guige);
        ChufangPrinter printer;
        printer.ip = "127.0.0.2";
        printer.guige = c.guige;
        printer.fendan = c.fendan;
        printer.fenlei = c.fenlei;
        printer.fenlei_ids = c.ids;
        CWaimaiOrder order = KitchenOrder();
        ASSERT_EQ(CPosPrinter().PrintChufangJob(printer, order, false, LayoutSettings()).kind, PrintOutcome::Kind::kPrinted);
        // The emulator keeps its jobs across rows, so the wait is for the running total and back()
        // is this row's job.
        ASSERT_TRUE(emulator.WaitForJobs(++jobs, 5s));
        const std::string printed = emulator.Jobs().back().bytes;
        const std::string preview = CPosPrinter().PreviewChufang(printer, KitchenOrder(), LayoutSettings());
        EXPECT_EQ(Text(preview), Text(printed));
    }
}

}  // namespace
