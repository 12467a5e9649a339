// Kitchen tickets sent to emulated network printers on loopback addresses.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "escposview/decoder.h"
#include "escposview/kitchen_printer.h"
#include "escposview/receipt_layout.h"
#include "golden.h"
#include "base/params.h"
#include "sample_orders.h"
#include "support/log_capture.h"
#include "print/layout/cposprinter.h"

namespace {

using qv::escposview::Behaviour;
using qv::escposview::JobEnd;
using qv::escposview::KitchenPrinter;
using namespace std::chrono_literals;

constexpr auto kWait = 5s;
const char kFailure[] = "连接厨房打印机失败，IP地址：";

// Two kitchen printers, on 127.0.0.2 and 127.0.0.3 at one free port.
class KitchenTicket : public ::testing::Test {
protected:
    void SetUp() override {
        first = std::make_unique<KitchenPrinter>("127.0.0.2", 0);
        port = first->Port();
        second = std::make_unique<KitchenPrinter>("127.0.0.3", port);
        CPosPrinter::SetChufangPort(port);
        CPosPrinter::SetChufangTimeouts(2s, 2s);
    }

    void TearDown() override {
        for (const ChufangPrinter& p : GetChufangPrinterList()) DeleteChufangPrinter(p.date);
    }

    void AddPrinter(const std::string& ip, const std::string& guige, const std::string& fendan,
                    const std::string& fenlei, const std::string& fenlei_ids) {
        const std::string date = std::to_string(++dates);
        AddChufangPrinter(date, "printer " + date, ip, guige, fendan, fenlei, fenlei_ids, false);
    }

    void Print(CWaimaiOrder order, const LayoutSettings& layout = LayoutSettings()) {
        CPosPrinter printer;
        printer.PrintWaimaiOrderChufang(order, layout);
    }

    std::string OnlyJob(KitchenPrinter& printer) {
        EXPECT_TRUE(printer.WaitForJobs(1, kWait));
        EXPECT_EQ(printer.JobCount(), 1u);
        return printer.Jobs().empty() ? "" : printer.Jobs()[0].bytes;
    }

    LogCapture log;
    std::unique_ptr<KitchenPrinter> first;
    std::unique_ptr<KitchenPrinter> second;
    unsigned short port = 0;
    int dates = 1716000000;
};

TEST_F(KitchenTicket, EachPrinterGetsItsDishesOnItsPaper) {
    AddPrinter("127.0.0.2", "58", "0", "1", "3,7");
    // A stored empty fendan counts as one ticket per dish; fenlei "0" ignores the ids.
    AddPrinter("127.0.0.3", "80", "", "0", "5");
    Print(KitchenOrder());

    EXPECT_TRUE(MatchesGolden("ticket_categories_3_7_58", RenderJob(OnlyJob(*first))));
    const std::string per_dish = OnlyJob(*second);
    EXPECT_TRUE(MatchesGolden("ticket_per_dish_80", RenderJob(per_dish)));
    const auto document = qv::escposview::Decode(per_dish);
    EXPECT_EQ(document.InitCount(), 1);
    EXPECT_EQ(document.CutCount(), 3);
    EXPECT_EQ(log.Count(kFailure), 0);
}

TEST_F(KitchenTicket, NoDishOfTheChosenCategories) {
    AddPrinter("127.0.0.2", "58", "0", "1", "9");
    AddPrinter("127.0.0.3", "58", "1", "1", "9,");
    Print(KitchenOrder());

    // One ticket per order still prints its frame; one per dish prints nothing but the reset.
    EXPECT_TRUE(MatchesGolden("ticket_no_dish_58", RenderJob(OnlyJob(*first))));
    EXPECT_EQ(OnlyJob(*second), "\x1b\x40");
}

TEST_F(KitchenTicket, AnEmptyCategoryIdPicksNoDishWithoutCategory) {
    CWaimaiOrder order = KitchenOrder();
    order.order_item[1].type_id = "";
    AddPrinter("127.0.0.2", "58", "1", "1", "");
    Print(order);
    EXPECT_EQ(OnlyJob(*first), "\x1b\x40");
}

TEST_F(KitchenTicket, UnreachablePrintersAreLoggedAndTheOthersServed) {
    AddPrinter("127.0.0.4", "58", "0", "0", "");   // nobody listens there
    AddPrinter(" 127.0.0.2", "58", "0", "0", "");  // not an address
    AddPrinter("127.0.0.3", "58", "0", "0", "");
    Print(KitchenOrder());

    EXPECT_EQ(qv::escposview::Decode(OnlyJob(*second)).CutCount(), 1);
    EXPECT_EQ(first->Connections(), 0u);
    EXPECT_EQ(log.Count(kFailure), 2);
    EXPECT_EQ(log.Count(std::string(kFailure) + "127.0.0.4，错误信息：connect: Connection refused"), 1);
    EXPECT_EQ(log.Count(std::string(kFailure) + " 127.0.0.2，错误信息：make_address: "), 1);
}

TEST_F(KitchenTicket, NoPrinterConfiguredSendsAndLogsNothing) {
    Print(KitchenOrder());
    EXPECT_EQ(first->Connections() + second->Connections(), 0u);
    EXPECT_EQ(log.Count(kFailure), 0);
}

// An item line far larger than the socket buffers keeps the sender writing
// while the printer misbehaves. The price is sent as stored, unconverted; the
// dish is of category 3, which the well-behaved printers below leave out.
CWaimaiOrder OrderWithHugeItemLine() {
    CWaimaiOrder order = KitchenOrder();
    order.order_item[0].item_price = "1" + std::string(8 << 20, ' ');
    return order;
}

TEST_F(KitchenTicket, APrinterSwitchedOffMidTicketDoesNotStopTheNext) {
    first->SetBehaviour(Behaviour::CloseAfter(10));
    AddPrinter("127.0.0.2", "58", "0", "0", "");
    AddPrinter("127.0.0.3", "58", "0", "1", "5,7");
    Print(OrderWithHugeItemLine());

    ASSERT_TRUE(first->WaitForJobs(1, kWait));
    EXPECT_EQ(first->Jobs()[0].bytes.size(), 10u);
    EXPECT_EQ(first->Jobs()[0].end, JobEnd::kPrinterClosed);
    EXPECT_GE(log.Count("write: "), 1);
    // The first failure ends the connection; no later write waits out its limit.
    EXPECT_EQ(log.Count("timed out"), 0);
    EXPECT_EQ(qv::escposview::Decode(OnlyJob(*second)).CutCount(), 1);
}

TEST_F(KitchenTicket, AJammedPrinterIsGivenUpAfterTheWriteTimeLimit) {
    CPosPrinter::SetChufangTimeouts(2s, 200ms);
    // It answers the status request, takes one byte of the ticket and jams.
    first->SetBehaviour(Behaviour::Jam(1));
    AddPrinter("127.0.0.2", "58", "0", "0", "");
    AddPrinter("127.0.0.3", "58", "0", "1", "5,7");
    Print(OrderWithHugeItemLine());

    EXPECT_EQ(log.Count("write: Connection timed out"), 1);
    EXPECT_EQ(qv::escposview::Decode(OnlyJob(*second)).CutCount(), 1);
}

// A listener whose accept queue is full drops further connection attempts
// unanswered, as a configured address with no host behind it would.
TEST_F(KitchenTicket, AnAddressThatNeverAnswersIsGivenUpAfterTheConnectTimeLimit) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int queued = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.5", &address.sin_addr);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    CPosPrinter::SetChufangTimeouts(200ms, 2s);
    AddPrinter("127.0.0.5", "58", "0", "0", "");
    AddPrinter("127.0.0.3", "58", "0", "0", "");
    Print(KitchenOrder());

    EXPECT_EQ(log.Count(std::string(kFailure) + "127.0.0.5，错误信息：connect: Connection timed out"), 1);
    EXPECT_EQ(qv::escposview::Decode(OnlyJob(*second)).CutCount(), 1);
    close(queued);
    close(listener);
}

}  // namespace

namespace {

// Every line of a job within the paper's width: nothing the printer would wrap.
::testing::AssertionResult FitsPaper(const std::string& bytes, const std::string& guige) {
    const int columns = qv::escposview::PaperColumns(guige == "58" ? qv::escposview::Paper::k58mm
                                                                   : qv::escposview::Paper::k80mm);
    for (const auto& line : qv::escposview::Decode(bytes).Lines()) {
        if (line.Columns() > columns) {
            return ::testing::AssertionFailure() << line.Columns() << " columns: " << line.Text();
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// The header says whose order a ticket belongs to, on every ticket, with or
// without prices, on either paper.
TEST_F(KitchenTicket, EveryTicketSaysWhoseOrderItIs) {
    CWaimaiOrder selftake = KitchenOrder();
    selftake.is_selftake = "1";
    selftake.restaurant_number = "108";
    selftake.order_date = "2024-05-18 9:05:00";
    selftake.delivery_date = "2024-05-18 09:40";
    // The code the counter calls a pickup by, which the kitchen bags it under.
    selftake.take_food_code = "A08";
    CWaimaiOrder asap = KitchenOrder();
    asap.delivery_date = "尽快送达";
    const struct {
        const char* golden;
        const char* guige;
        const char* fendan;
        bool prices;
        bool big_text;  // "厨房单大字": dishes and the note in double height
        CWaimaiOrder order;
    } cases[] = {
        {"ticket_header_delivery_80", "80", "0", true, true, KitchenOrder()},
        {"ticket_header_per_dish_58", "58", "1", true, true, selftake},
        {"ticket_no_prices_58", "58", "0", false, true, asap},
        {"ticket_no_prices_per_dish_80", "80", "1", false, true, selftake},
        {"ticket_selftake_58", "58", "0", true, true, selftake},
        {"ticket_selftake_80", "80", "0", true, true, selftake},
        {"ticket_normal_text_58", "58", "0", true, false, selftake},
    };
    for (const auto& c : cases) {
        LayoutSettings layout;
        layout.kitchen_prices = c.prices;
        layout.kitchen_big_text = c.big_text;
        const ChufangPrinter printer{"1716000000", "热菜间", "127.0.0.2", c.guige, c.fendan, "0", ""};
        const std::string bytes = CPosPrinter().PreviewChufang(printer, c.order, layout);
        EXPECT_TRUE(MatchesGolden(c.golden, RenderJob(bytes))) << c.golden;
        EXPECT_TRUE(FitsPaper(bytes, c.guige)) << c.golden;
        // The running number and the way out stand large at the top of each ticket.
        int headers = 0;
        for (const auto& line : qv::escposview::Decode(bytes).Lines()) {
            if (line.Text().rfind("#", 0) != 0) continue;
            ++headers;
            EXPECT_EQ(line.FirstSize(), qv::escposview::Size::kLarge) << c.golden;
        }
        EXPECT_EQ(headers, std::string(c.fendan) == "1" ? 3 : 1) << c.golden;
    }
}

// The preview is what the printer gets.
TEST_F(KitchenTicket, ThePreviewIsThePrintedTicket) {
    LayoutSettings layout;
    layout.kitchen_prices = false;
    AddPrinter("127.0.0.2", "58", "1", "1", "3,7");
    Print(KitchenOrder(), layout);
    EXPECT_EQ(OnlyJob(*first), CPosPrinter().PreviewChufang(GetLastChufangPrinter(), KitchenOrder(), layout));
}

TEST_F(KitchenTicket, APrinterAddressMayNameItsPort) {
    AddPrinter("127.0.0.3:" + std::to_string(port), "58", "0", "0", "");
    CPosPrinter::SetChufangPort(1);  // nobody listens there
    Print(KitchenOrder());
    EXPECT_EQ(qv::escposview::Decode(OnlyJob(*second)).CutCount(), 1);
    EXPECT_EQ(log.Count(kFailure), 0);
}

namespace {

// Only a status answer after the last byte proves a ticket was taken: a
// printer that never answers is not written to, or the ticket counts as
// possibly on paper, never as printed.
TEST_F(KitchenTicket, APrinterThatDoesNotAnswerNeverCountsAsPrinted) {
    struct Case {
        const char* name;
        std::function<void(KitchenPrinter&)> fault;
        PrintOutcome::Kind kind;
        const char* reason;
        std::size_t jobs;
    };
    const Case cases[] = {
        {"jammed: reads nothing", [](KitchenPrinter& k) { k.SetBehaviour(Behaviour::Jam()); },
         PrintOutcome::Kind::kNotReady, "no status answer", 0},
        {"mute: reads but never answers",
         [](KitchenPrinter& k) { k.SetState(qv::escposview::PrinterState::kNoAnswer); },
         PrintOutcome::Kind::kNotReady, "no status answer", 0},
        {"answering", [](KitchenPrinter&) {}, PrintOutcome::Kind::kPrinted, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitchenPrinter kitchen("127.0.0.4", port);
        c.fault(kitchen);
        ChufangPrinter printer;
        printer.ip = "127.0.0.4";
        printer.guige = "58";
        printer.fendan = "0";
        printer.fenlei = "0";
        CWaimaiOrder order = KitchenOrder();
        CPosPrinter pos;
        const PrintOutcome outcome = pos.PrintChufangJob(printer, order, false, LayoutSettings());
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_FALSE(outcome.partial);
        if (c.jobs > 0) EXPECT_TRUE(kitchen.WaitForJobs(c.jobs, kWait));
        kitchen.Stop();
        EXPECT_EQ(kitchen.JobCount(), c.jobs);
    }
}

}  // namespace
