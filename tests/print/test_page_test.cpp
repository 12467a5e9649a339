// Test pages go out through the printers' own transports and say plainly
// whether they were sent.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "escposview/kitchen_printer.h"
#include "golden.h"
#include "support/log_capture.h"
#include "print/layout/cposprinter.h"
#include "print/layout/testpage.h"
#include "usb_fixture.h"

namespace {

using qv::escposview::KitchenPrinter;
using namespace std::chrono_literals;

class TestPage : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed zone makes a fixed time_t the same local time on any machine; tzset makes the C
        // library take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        kitchen = std::make_unique<KitchenPrinter>("127.0.0.4", 0);
        CPosPrinter::SetChufangPort(kitchen->Port());
        CPosPrinter::SetChufangTimeouts(2s, 2s);
    }

    static ChufangPrinter Kitchen(const std::string& ip, const std::string& guige) {
        return ChufangPrinter{"1716000000", "热菜间", ip, guige, "0", "0", ""};
    }

    // A function that returns a value cannot use ASSERT, so when no job comes it notes the failure
    // and returns an empty string.
    std::string OnlyJob() {
        EXPECT_TRUE(kitchen->WaitForJobs(1, 5s));
        return kitchen->Jobs().empty() ? "" : kitchen->Jobs()[0].bytes;
    }

    LogCapture log;
    std::unique_ptr<KitchenPrinter> kitchen;
};

// The page in each paper's layout, at a fixed time.
TEST_F(TestPage, LaysOutThePrinterAndASampleDishForEachPaper) {
    for (const char* guige : {"58", "80"}) {
        CPosPrinter printer;
        std::string error;
        ASSERT_TRUE(printer.OpenChufang("127.0.0.4", error)) << error;
        WriteTestPage(printer, "热菜间", "地址：127.0.0.4", guige, std::time_t{1716000000});
        printer.CloseChufang();
        ASSERT_TRUE(kitchen->WaitForJobs(1, 5s));
        EXPECT_TRUE(MatchesGolden(std::string("test_page_") + guige, RenderJob(kitchen->Jobs().back().bytes)));
        const unsigned short port = kitchen->Port();
        // The old printer must let go of the port before the new one binds it. The port stays the
        // same because CPosPrinter still holds it, and the fresh job list lets WaitForJobs(1) mean
        // this round's page.
        kitchen.reset();
        kitchen = std::make_unique<KitchenPrinter>("127.0.0.4", port);
    }
}

TEST_F(TestPage, AKitchenPrinterThatAnswersGetsThePage) {
    EXPECT_EQ(PrintChufangTestPage(Kitchen("127.0.0.4", "80")), kTestPageSent);
    const std::string page = RenderJob(OnlyJob());
    EXPECT_NE(page.find("打印机：热菜间"), std::string::npos) << page;
    EXPECT_NE(page.find("地址：127.0.0.4"), std::string::npos) << page;
    EXPECT_NE(page.find("纸张：80mm"), std::string::npos) << page;
    EXPECT_NE(page.find("----- cut -----"), std::string::npos) << page;
}

TEST_F(TestPage, SaysWhyAKitchenPrinterGotNothing) {
    kitchen->Stop();
    const struct {
        const char* ip;
        const char* outcome;
    } cases[] = {
        {"127.0.0.4", "连接被拒绝"},
        {" 127.0.0.4", "打印机地址无效"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintChufangTestPage(Kitchen(c.ip, "58")), c.outcome) << c.ip;
    }
    // One line for each case: the address with a leading space is refused as invalid, not trimmed,
    // and is logged too.
    EXPECT_EQ(log.Count("连接厨房打印机失败，IP地址："), 2) << log.Text();
}

TEST_F(TestPage, GoesToTheUsbReceiptPrinter) {
    UsbFixture usb("one");
    EXPECT_EQ(PrintShouyinTestPage(ShouyinPrinterSetting(), "58"), kTestPageSent);
    const std::string page = RenderJob(usb.Written("lp0"));
    EXPECT_NE(page.find("打印机：小票打印机"), std::string::npos) << page;
    EXPECT_NE(page.find("设备：" + usb.DevicePath("lp0")), std::string::npos) << page;
    EXPECT_NE(page.find("纸张：58mm"), std::string::npos) << page;
}

TEST_F(TestPage, SaysWhenThereIsNoUsbPrinter) {
    UsbFixture usb("none");
    EXPECT_EQ(PrintShouyinTestPage(ShouyinPrinterSetting(), "58"), "未找到USB打印机");
}

}  // namespace
