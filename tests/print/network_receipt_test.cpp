// The receipt printer chosen in the settings: a network printer takes the
// same bytes as the USB one and is judged by its status answers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "escposview/decoder.h"
#include "escposview/kitchen_printer.h"
#include "base/params.h"
#include "sample_orders.h"
#include "support/log_capture.h"
#include "print/layout/cposprinter.h"
#include "print/settings/shouyinsetting.h"
#include "usb_fixture.h"

namespace {

using qv::escposview::Behaviour;
using qv::escposview::KitchenPrinter;
using qv::escposview::PrinterState;
using namespace std::chrono_literals;

// Prints a delivery order to an emulated network printer on loopback and compares the outcome with
// what the emulator recorded. SetUp starts the emulator first, because its port goes into the
// address setting, and the tests then change the emulator's state or the stored kind before
// printing. The settings outlive the fixture object, so TearDown empties both. A good print must
// match the preview's bytes, while a bad one is judged by kind, status, partial flag and job
// count.
constexpr auto kWait = 5s;

class NetworkReceipt : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, and Port() reports it for the address setting
        // below.
        printer = std::make_unique<KitchenPrinter>("127.0.0.5", 0);
        CPosPrinter::SetChufangTimeouts(2s, 2s);
        SetParam(kShouyinKindKey, kShouyinKindNetwork, false);
        SetParam(kShouyinAddressKey, "127.0.0.5:" + std::to_string(printer->Port()), false);
        layout.receipt_guige = "80";
        layout.receipt_copies = 2;
    }
    void TearDown() override {
        SetParam(kShouyinKindKey, "", false);
        SetParam(kShouyinAddressKey, "", false);
    }

    // Each call builds its own order and printer object, so repeated prints in one test share just
    // the settings, the layout and the emulator.
    PrintOutcome Print() {
        CWaimaiOrder order = DeliveryOrder();
        return CPosPrinter().PrintShouyinJob(order, false, layout);
    }

    LayoutSettings layout;
    std::unique_ptr<KitchenPrinter> printer;
    LogCapture log;
};

TEST_F(NetworkReceipt, TakesTheBytesOfTheUsbReceiptWithPaperAndCopies) {
    const PrintOutcome outcome = Print();
    EXPECT_EQ(outcome.kind, PrintOutcome::Kind::kPrinted);
    EXPECT_EQ(outcome.status, "online");
    // The emulator records a job on its own side of the connection, so the wait must succeed
    // before Jobs()[0] is read.
    ASSERT_TRUE(printer->WaitForJobs(1, kWait));
    const std::string bytes = printer->Jobs()[0].bytes;
    EXPECT_EQ(bytes, CPosPrinter().PreviewShouyin(DeliveryOrder(), layout));
    // Both copies travel in one job, each ending in a cut: receipt_copies is 2, so 2 cuts.
    EXPECT_EQ(qv::escposview::Decode(bytes).CutCount(), 2);
}

// Refused, silent, switched off mid-receipt or out of paper: nothing counts as
// printed, and only a printer that took bytes may have part of it on paper.
TEST_F(NetworkReceipt, APrinterThatCannotPrintKeepsTheJob) {
    struct Case {
        const char* name;
        std::function<void(KitchenPrinter&)> fault;
        PrintOutcome::Kind kind;
        const char* status;
        bool partial;
        // How many new jobs the emulator should record for the row. The cut-off receipt counts as
        // one, since some of its bytes arrived.
        std::size_t jobs;
    };
    const Case cases[] = {
        {"refused", [](KitchenPrinter& k) { k.SetAccepting(false); }, PrintOutcome::Kind::kFailed, "unreachable",
         false, 0},
        {"black-holed: takes the connection, reads nothing", [](KitchenPrinter& k) { k.SetBehaviour(Behaviour::Jam()); },
         PrintOutcome::Kind::kNotReady, "unknown", false, 0},
        {"paper out", [](KitchenPrinter& k) { k.SetState(PrinterState::kPaperOut); }, PrintOutcome::Kind::kNotReady,
         "paper out", false, 0},
        {"offline", [](KitchenPrinter& k) { k.SetState(PrinterState::kOffline); }, PrintOutcome::Kind::kNotReady,
         "offline", false, 0},
        {"switched off mid-receipt", [](KitchenPrinter& k) { k.SetBehaviour(Behaviour::CloseAfter(200)); },
         PrintOutcome::Kind::kFailed, "online", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One emulator serves all rows, so the previous row's fault is undone before the count is
        // taken and the next fault set.
        printer->SetAccepting(true);
        printer->SetBehaviour(Behaviour::Normal());
        printer->SetState(PrinterState::kOnline);
        const std::size_t before = printer->JobCount();
        c.fault(*printer);
        const PrintOutcome outcome = Print();
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.partial, c.partial);
        if (c.jobs) EXPECT_TRUE(printer->WaitForJobs(before + c.jobs, kWait));
        EXPECT_EQ(printer->JobCount(), before + c.jobs);
    }
    // Just the refused row fails to connect; the others get a connection and fail later, so the
    // message appears once. The text stops before the port, which differs from run to run.
    EXPECT_EQ(log.Count("连接小票打印机失败，IP地址：127.0.0.5:"), 1);
}

TEST_F(NetworkReceipt, IsAskedWhetherItIsBackWithoutPrinting) {
    printer->SetState(PrinterState::kPaperOut);
    // The setting is read once and only the emulator's state changes between the two calls, so the
    // second answer must come from asking the printer again.
    const ShouyinPrinterSetting where = GetShouyinPrinterSetting();
    EXPECT_FALSE(CPosPrinter().ShouyinReady(where));
    printer->SetState(PrinterState::kOnline);
    EXPECT_TRUE(CPosPrinter().ShouyinReady(where));
    EXPECT_EQ(printer->JobCount(), 0u);
}

// A store from before the choice, or one holding a value this version does
// not know, prints on USB as it always did.
TEST_F(NetworkReceipt, WithoutAKnownKindTheReceiptGoesToUsb) {
    UsbFixture usb("one");
    // The address setting still points at the emulator here, so its job count of 0 below shows
    // that an address alone does not send a receipt to the network.
    for (const char* kind : {"", "usb", "bluetooth"}) {
        SCOPED_TRACE(kind);
        SetParam(kShouyinKindKey, kind, false);
        EXPECT_EQ(GetShouyinPrinterSetting().kind, ShouyinPrinterSetting::Kind::kUsb);
        EXPECT_EQ(Print().kind, PrintOutcome::Kind::kPrinted);
        EXPECT_NE(usb.Written("lp0").find(CPosPrinter().PreviewShouyin(DeliveryOrder(), layout)), std::string::npos);
    }
    EXPECT_EQ(printer->JobCount(), 0u);
}

}  // namespace
