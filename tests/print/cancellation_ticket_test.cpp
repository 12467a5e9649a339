// The kitchen's cancellation ticket, as a kitchen printer on loopback gets it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "escposview/kitchen_printer.h"
#include "golden.h"
#include "sample_orders.h"
#include "support/log_capture.h"
#include "print/layout/cposprinter.h"

namespace {

using namespace std::chrono_literals;

// Runs a kitchen printer on loopback for each test and compares what it received, rendered as
// text, with a golden file.
class CancellationTicket : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system choose a free port, which is why the real one has to be read back
        // and handed to CPosPrinter before anything is printed.
        kitchen = std::make_unique<qv::escposview::KitchenPrinter>("127.0.0.2", 0);
        CPosPrinter::SetChufangPort(kitchen->Port());
        CPosPrinter::SetChufangTimeouts(2s, 2s);
    }
    void TearDown() override { kitchen->Stop(); }

    std::string Printed(const ChufangPrinter& printer, bool reprint, bool big_text) {
        CWaimaiOrder order = KitchenOrder();
        LayoutSettings layout;
        layout.kitchen_big_text = big_text;
        EXPECT_EQ(CPosPrinter().PrintChufangCancellationJob(printer, order, reprint, "12:34", layout).kind,
                  PrintOutcome::Kind::kPrinted);
        // The printer takes in the job on its own side of the connection, so the bytes may not be
        // there yet when the print call returns.
        EXPECT_TRUE(kitchen->WaitForJobs(1, 5s));
        // Without a job the result is an empty text, since back() on an empty list would be
        // undefined.
        return kitchen->Jobs().empty() ? "" : RenderJob(kitchen->Jobs().back().bytes);
    }
    // `fenlei` "0" with no ids prints all dishes, while "1" limits the ticket to the categories
    // listed in `ids`, such as "3,7". `guige` is the paper width, "58" or "80".
    static ChufangPrinter Kitchen(const std::string& guige, const std::string& fenlei, const std::string& ids) {
        ChufangPrinter printer;
        printer.date = "1716000001";
        printer.name = "后厨1";
        printer.ip = "127.0.0.2";
        printer.guige = guige;
        printer.fendan = "1";
        printer.fenlei = fenlei;
        printer.fenlei_ids = ids;
        return printer;
    }

    LogCapture log;
    std::unique_ptr<qv::escposview::KitchenPrinter> kitchen;
};

// One ticket whatever the printer's one-dish setting, with the dishes that
// kitchen cooks; a copy after a doubtful write says so.
TEST_F(CancellationTicket, NamesTheOrderAndTheDishesOfThatKitchen) {
    EXPECT_TRUE(MatchesGolden("cancellation_all_dishes_80", Printed(Kitchen("80", "0", ""), false, false)));
}

TEST_F(CancellationTicket, OnlyTheKitchensDishesInTallLettersAndAMarkOnADoubtfulCopy) {
    EXPECT_TRUE(MatchesGolden("cancellation_categories_3_7_58", Printed(Kitchen("58", "1", "3,7"), true, true)));
}

}  // namespace
