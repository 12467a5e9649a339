// A cancellation the lists' watch finds reaches the kitchen: a cancellation
// ticket where the order's ticket is on paper, once; tickets not printed yet
// end instead.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "escposview/kitchen_printer.h"
#include "main_wnd_fixture.h"
#include "print/layout/cposprinter.h"

using namespace std::chrono_literals;

namespace {

const std::string kCancelTitle = "\xc8\xa1\xcf\xfb #";  // 取消 #

class CancellationTicketTest : public MainWndFixture {
protected:
    CancellationTicketTest() : kitchen("127.0.0.6", 0) {
        CPosPrinter::SetChufangPort(kitchen.Port());
        CPosPrinter::SetChufangTimeouts(2s, 2s);
        SetChufangPrinterList({});
        AddChufangPrinter("1716000002", "后厨1", "127.0.0.6", "80", "0", "0", "", false);
        RefundCancelWatch::SetInterval(100ms);
    }
    ~CancellationTicketTest() override {
        kitchen.Stop();
        SetChufangPrinterList({});
    }
    std::wstring KitchenCell() {
        auto* cells = M().FindControl<CContainerUI>(L"main_status_printers");
        for (int i = 0; cells && i < cells->GetCount(); ++i) {
            if (cells->GetItemAt(i)->GetText().rfind(L"后厨1(", 0) == 0) return cells->GetItemAt(i)->GetText();
        }
        return L"";
    }
    std::size_t CancelledLooks() { return sim.requests().To("/waimaiorder/getcancelledlist").size(); }
    // A row of the print history reads `state`.
    bool HistoryShows(const std::wstring& state) {
        return UiTest::WaitFor(
            [&] {
                bool found = false;
                M().FindControl(L"print_history_list")->ForEach([&](CControlUI* control) {
                    found = found || (control->GetName() == L"print_history_state" && control->GetText() == state);
                });
                return found;
            },
            5000);
    }

    qv::escposview::KitchenPrinter kitchen;
};

TEST_F(CancellationTicketTest, TheKitchenGetsOneCancellationTicketOrNothingIsPrinted) {
    OnlyNewOrders(0);
    ASSERT_NE(OpenMain(), nullptr);
    SetParam("setting_is_new_waimai_chufang_printer", "1", false);
    ASSERT_TRUE(sim.push().WaitForClients(1, 5s));
    const vendorsim::PushedOrder cooked = sim.PushNewOrder();
    ASSERT_TRUE(kitchen.WaitForJobs(1, 5s));
    ASSERT_TRUE(UiTest::WaitFor([&] { return CancelledLooks() >= 2; }, 5000));

    ASSERT_TRUE(sim.book().Cancel(cooked.id, vendorsim::OrderBook::CancelledBy::kCustomer).ok);
    // The window's loop runs meanwhile: its watch looks on a timer.
    ASSERT_TRUE(UiTest::WaitFor([&] { return kitchen.JobCount() >= 2; }, 5000));
    const std::string ticket = kitchen.Jobs().at(1).bytes;
    const std::string number = sim.book().Find(cooked.id)->Text("restaurant_number");
    EXPECT_NE(ticket.find(kCancelTitle + number), std::string::npos);
    EXPECT_NE(ticket.find(cooked.order_no), std::string::npos);
    // Further looks find it again on the list: nothing more is printed.
    const std::size_t looks = CancelledLooks();
    ASSERT_TRUE(UiTest::WaitFor([&] { return CancelledLooks() >= looks + 3; }, 5000));
    EXPECT_EQ(kitchen.JobCount(), 2u);

    // Cancelled while its ticket waits for paper: it ends, and no cancellation ticket follows.
    kitchen.SetState(qv::escposview::PrinterState::kPaperOut);
    const vendorsim::PushedOrder waiting = sim.PushNewOrder();
    // Tried on the printer, so its details were had while it was still open.
    ASSERT_TRUE(UiTest::WaitFor([&] { return KitchenCell().find(L"缺纸") != std::wstring::npos; }, 10000));
    ASSERT_TRUE(sim.book().Cancel(waiting.id, vendorsim::OrderBook::CancelledBy::kPlatform).ok);
    ASSERT_TRUE(Click(L"main_history"));
    EXPECT_TRUE(HistoryShows(L"订单已取消"));
    kitchen.SetState(qv::escposview::PrinterState::kOnline);
    const std::size_t later = CancelledLooks();
    ASSERT_TRUE(UiTest::WaitFor([&] { return CancelledLooks() >= later + 3; }, 5000));
    EXPECT_EQ(kitchen.JobCount(), 2u);
}

}  // namespace
