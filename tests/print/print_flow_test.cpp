// An order fetched from the vendor simulator, printed on a FIFO standing in
// for the USB receipt printer and on two loopback kitchen printers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "base/appconfig.h"
#include "escposview/decoder.h"
#include "escposview/fifo_printer.h"
#include "escposview/kitchen_printer.h"
#include "golden.h"
#include "api/cquorvinhttpclient.h"
#include "api/cwaimaiorder.h"
#include "base/params.h"
#include "support/log_capture.h"
#include "print/layout/cposprinter.h"
#include "usb_fixture.h"
#include "vendorsim/vendor_sim.h"

namespace {

using namespace std::chrono_literals;

// Takes one order from the vendor simulator through the HTTP client to three emulated printers and
// checks what each received. The environment must point at the simulator before LoadAppConfig
// runs, and the account must be set before InitData fetches the order. The printers are set up
// before anything is printed, and each job is waited for before it is read. The receipt must carry
// the placed order's number and shop name.
TEST(PrintFlow, AFetchedOrderPrintsOnTheReceiptAndKitchenPrinters) {
    LogCapture log;
    vendorsim::VendorSim sim;
    setenv("QV_OLD_BASE_URL", sim.base_url().c_str(), 1);
    setenv("QV_CA_BUNDLE", sim.ca_file().c_str(), 1);
    LoadAppConfig();
    CQuorvinHttpClient::GlobalInit();
    CQuorvinHttpClient::SetAccount(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword);

    const vendorsim::Order placed = sim.book().CreateNewOrder();
    CWaimaiOrder order;
    order.InitData(placed.Text("id"), placed.Text("order_no"));
    // The fetch is judged by its dishes: with none, the per-dish cut count below would have
    // nothing to measure.
    ASSERT_FALSE(order.order_item.empty());

    // The fixture makes no device nodes, because the FIFO printer is given the lp0 path for
    // itself.
    UsbFixture usb("one", /*make_nodes=*/false);
    qv::escposview::FifoPrinter receipt_printer(usb.DevicePath("lp0"));
    qv::escposview::KitchenPrinter hot("127.0.0.2", 0);
    // Both kitchen printers are registered without a port and share the one set below, so the
    // second takes the first one's port on another loopback address.
    qv::escposview::KitchenPrinter cold("127.0.0.3", hot.Port());
    CPosPrinter::SetChufangPort(hot.Port());
    LayoutSettings layout;
    layout.receipt_guige = "80";
    layout.receipt_copies = 2;
    AddChufangPrinter("1716000001", "热菜", "127.0.0.2", "80", "0", "0", "", false);
    AddChufangPrinter("1716000002", "凉菜", "127.0.0.3", "58", "1", "0", "", false);

    {
        CPosPrinter printer;
        printer.PrintWaimaiOrderShouyin(order, layout);
    }
    {
        CPosPrinter printer;
        printer.PrintWaimaiOrderChufang(order, layout);
    }

    ASSERT_TRUE(receipt_printer.WaitForJobs(1, 5s));
    const std::string receipt = RenderJob(receipt_printer.Jobs()[0].bytes);
    EXPECT_NE(receipt.find(placed.Text("order_no")), std::string::npos) << receipt;
    EXPECT_NE(receipt.find(placed.Text("shop_name")), std::string::npos) << receipt;
    // Two copies in one job, so two cuts.
    EXPECT_EQ(qv::escposview::Decode(receipt_printer.Jobs()[0].bytes).CutCount(), 2);

    ASSERT_TRUE(hot.WaitForJobs(1, 5s));
    ASSERT_TRUE(cold.WaitForJobs(1, 5s));
    // The first kitchen printer puts the whole order on one ticket; the second, registered with
    // "1" after its paper width, cuts one ticket for each dish.
    EXPECT_EQ(qv::escposview::Decode(hot.Jobs()[0].bytes).CutCount(), 1);
    EXPECT_EQ(qv::escposview::Decode(cold.Jobs()[0].bytes).CutCount(),
              static_cast<int>(order.order_item.size()));
    EXPECT_NE(RenderJob(hot.Jobs()[0].bytes).find("派工单"), std::string::npos);
    EXPECT_EQ(log.Count("打开收银打印机端口失败！"), 0);
    EXPECT_EQ(log.Count("连接厨房打印机失败"), 0);
}

}  // namespace
