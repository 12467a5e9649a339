// The customer receipt on the USB printer: golden layouts, copies and paper widths.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "escposview/decoder.h"
#include "golden.h"
#include "sample_orders.h"
#include "support/log_capture.h"
#include "print/layout/cposprinter.h"
#include "usb_fixture.h"

namespace {

LayoutSettings Receipts(const std::string& guige, long copies) {
    LayoutSettings layout;
    layout.receipt_guige = guige;
    layout.receipt_copies = copies;
    return layout;
}

// Prints `order` as the receipt worker does and returns the bytes the USB printer got.
std::string PrintReceipt(CWaimaiOrder order, const std::string& guige, long copies) {
    UsbFixture usb("one");
    CPosPrinter printer;
    printer.PrintWaimaiOrderShouyin(order, Receipts(guige, copies));
    return usb.Written("lp0");
}

// The order is given as a function, so each test builds its own when it runs.
struct GoldenCase {
    const char* golden;
    CWaimaiOrder (*order)();
    const char* guige;
};

// Without this, GoogleTest would show the parameter as raw bytes. It must stay in the type's
// namespace to be found.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.golden; }

class ReceiptGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ReceiptGolden, MatchesTheGoldenFile) {
    const GoldenCase& c = GetParam();
    EXPECT_TRUE(MatchesGolden(c.golden, RenderJob(PrintReceipt(c.order(), c.guige, 1))));
}

// Mixes characters GBK lacks with a stray byte that is not valid UTF-8, each at a different spot:
// the start of a dish name, inside and at the end of the remark, and the end of the address.
CWaimaiOrder DeliveryWithOddCharacters() {
    CWaimaiOrder order = DeliveryOrder();
    order.order_item = {Dish("🍜牛肉面", "18.00", "1")};
    order.memo = "不要辣🌶️，谢谢😀";
    order.address = "和平路88号\xff";
    return order;
}

// Neither a fee nor a reduction: no rule between the remark block and the total.
CWaimaiOrder DeliveryWithoutFees() {
    // Starts from the self-pickup order because that one has no fee or reduction. Turning it into
    // a delivery and adding a remark leaves just the missing amounts to be seen.
    CWaimaiOrder order = SelftakeOrder();
    order.is_selftake = "0";
    order.order_field.clear();
    order.memo = "多给点葱";
    return order;
}

// "#115  " and a name of seven characters overflow a large 58 mm line.
CWaimaiOrder LongerShopName() {
    CWaimaiOrder order = DeliveryOrder();
    order.restaurant_number = "115";
    order.shop_name = "张记小馆川菜馆";
    return order;
}

// Too long for a large line even alone.
CWaimaiOrder LongShopName() {
    CWaimaiOrder order = DeliveryOrder();
    order.restaurant_number = "115";
    order.shop_name = "老王家秘制红烧牛肉面馆";
    return order;
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ReceiptGolden,
    ::testing::Values(GoldenCase{"receipt_delivery_58", DeliveryOrder, "58"},
                      GoldenCase{"receipt_delivery_80", DeliveryOrder, "80"},
                      GoldenCase{"receipt_selftake_80", SelftakeOrder, "80"},
                      GoldenCase{"receipt_selftake_58", SelftakeOrder, "58"},
                      GoldenCase{"receipt_no_fees_58", DeliveryWithoutFees, "58"},
                      // The heading never splits the shop's name across lines.
                      GoldenCase{"receipt_longer_shop_name_58", LongerShopName, "58"},
                      GoldenCase{"receipt_long_shop_name_58", LongShopName, "58"},
                      GoldenCase{"receipt_long_shop_name_80", LongShopName, "80"},
                      // A character with no GBK form prints as "?", never blanks the value.
                      GoldenCase{"receipt_odd_characters_58", DeliveryWithOddCharacters, "58"}),
    [](const auto& info) { return std::string(info.param.golden); });

TEST(Receipt, PrintsTheAskedNumberOfIdenticalCopies) {
    const std::string one = PrintReceipt(SelftakeOrder(), "58", 1);
    const std::string three = PrintReceipt(SelftakeOrder(), "58", 3);
    EXPECT_EQ(three, one + one + one);
    const auto document = qv::escposview::Decode(three);
    EXPECT_EQ(document.InitCount(), 3);
    EXPECT_EQ(document.CutCount(), 3);
    EXPECT_EQ(one.substr(0, 2), "\x1b\x40");
    EXPECT_EQ(one.substr(one.size() - 4), std::string("\x1d\x56\x41\x00", 4));
}

TEST(Receipt, NoCopiesStillOpensThePortButPrintsNothing) {
    LogCapture log;
    for (long copies : {0L, -2L}) {
        EXPECT_EQ(PrintReceipt(SelftakeOrder(), "58", copies), "") << copies;
    }
    EXPECT_EQ(log.Count("device.Port = "), 2);
    EXPECT_EQ(log.Count("打开收银打印机端口失败！"), 0);
}

TEST(Receipt, OnlyTheExactText58SelectsNarrowPaper) {
    const std::string narrow = PrintReceipt(SelftakeOrder(), "58", 1);
    const std::string wide = PrintReceipt(SelftakeOrder(), "80", 1);
    EXPECT_NE(narrow, wide);
    EXPECT_NE(narrow.find(std::string(32, '-') + "\n"), std::string::npos);
    EXPECT_NE(wide.find(std::string(48, '-') + "\n"), std::string::npos);
    for (const char* guige : {"", "58mm", " 58", "80"}) {
        EXPECT_EQ(PrintReceipt(SelftakeOrder(), guige, 1), wide) << guige;
    }
}

TEST(Receipt, WithoutAPrinterLogsAndSendsNothing) {
    LogCapture log;
    UsbFixture usb("none");
    CPosPrinter printer;
    CWaimaiOrder order = DeliveryOrder();
    printer.PrintWaimaiOrderShouyin(order, Receipts("58", 1));
    EXPECT_EQ(log.Count("打开收银打印机端口失败！"), 1);
    EXPECT_EQ(usb.Written("hiddev0"), "");
}

// Takes what the pipe holds now and stops. The reader must be non-blocking: an empty pipe then
// gives -1 while a writer is open and 0 when none is, and both end the loop. A blocking reader
// would wait for as long as a writer stayed open.
std::string DrainFifo(int reader) {
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = read(reader, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

// A printer that stops taking data mid-receipt must not hold the receipt
// worker or the device: the write gives up at its deadline, the cut-off
// receipt is reported, and the next receipt is served.
TEST(Receipt, PrinterThatStopsTakingDataFailsAtTheDeadlineAndTheNextReceiptPrints) {
    const std::string next_receipt = PrintReceipt(SelftakeOrder(), "58", 1);
    LogCapture log;
    UsbFixture usb("one", /*make_nodes=*/false);
    ASSERT_EQ(mkfifo(usb.DevicePath("lp0").c_str(), 0600), 0);
    const int reader = open(usb.DevicePath("lp0").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The printer's buffer: one page; the long receipt below is several.
    ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    ASSERT_GT(static_cast<std::size_t>(fcntl(reader, F_GETPIPE_SZ)), next_receipt.size());
    CPosPrinter::SetShouyinWriteTimeout(std::chrono::milliseconds(200));

    CWaimaiOrder long_order = DeliveryOrder();
    long_order.order_item.assign(150, Dish("红烧牛肉面", "18.00", "1"));
    CPosPrinter stuck;
    EXPECT_FALSE(stuck.PrintWaimaiOrderShouyin(long_order, Receipts("58", 2)));
    EXPECT_EQ(log.Count("收银打印机写入失败：write timed out after 200 ms"), 1);
    EXPECT_EQ(stuck.WriteBuf("x", 1), 0) << "no write after the failure";

    // The printer takes data again; the failed job's object is still alive.
    const std::string cut_off = DrainFifo(reader);
    EXPECT_FALSE(cut_off.empty());
    CPosPrinter next;
    CWaimaiOrder order = SelftakeOrder();
    EXPECT_TRUE(next.PrintWaimaiOrderShouyin(order, Receipts("58", 1)));
    EXPECT_EQ(DrainFifo(reader), next_receipt);
    EXPECT_EQ(log.Count("收银打印机写入失败："), 1);

    CPosPrinter::SetShouyinWriteTimeout(std::chrono::seconds(10));
    close(reader);
}

// A printer unplugged mid-receipt fails the receipt with its cause.
TEST(Receipt, PrinterUnpluggedMidReceiptIsLoggedAsFailed) {
    LogCapture log;
    UsbFixture usb("one", /*make_nodes=*/false);
    ASSERT_EQ(mkfifo(usb.DevicePath("lp0").c_str(), 0600), 0);
    const int reader = open(usb.DevicePath("lp0").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    // Takes the first bytes, then goes away while the receipt is being written.
    std::thread unplug([reader] {
        pollfd ready{reader, POLLIN, 0};
        poll(&ready, 1, 5000);
        char first[64];
        (void)!read(reader, first, sizeof first);
        close(reader);
    });
    CWaimaiOrder long_order = DeliveryOrder();
    long_order.order_item.assign(150, Dish("红烧牛肉面", "18.00", "1"));
    CPosPrinter printer;
    EXPECT_FALSE(printer.PrintWaimaiOrderShouyin(long_order, Receipts("58", 1)));
    unplug.join();
    EXPECT_EQ(log.Count("收银打印机写入失败：Broken pipe"), 1);
}

// A change to the plain self-pickup order and its effect on the receipt. The changes are lambdas
// without captures, so they fit a plain function pointer.
struct ReductionCase {
    const char* label;
    void (*change)(CWaimaiOrder&);
    const char* line;    // UTF-8 text of a line that must be printed, or nullptr
    const char* absent;  // a text no line may hold, or nullptr
};

void PrintTo(const ReductionCase& c, std::ostream* out) { *out << c.label; }

class ReceiptReduction : public ::testing::TestWithParam<ReductionCase> {};

// One line each, decoded from the printed receipt.
TEST_P(ReceiptReduction, PrintsItsLineOnlyWhenItApplies) {
    CWaimaiOrder order = SelftakeOrder();
    GetParam().change(order);
    const std::string text = RenderJob(PrintReceipt(order, "80", 1));
    if (GetParam().line) {
        EXPECT_NE(text.find(std::string("\n") + GetParam().line + "\n"), std::string::npos) << text;
    }
    if (GetParam().absent) {
        EXPECT_EQ(text.find(GetParam().absent), std::string::npos) << text;
    }
}

// The base order prints none of these lines, so each one found comes from the case's own change. A
// promotion of 100:20 prints the part after the colon as -20.00, a service priced abc counts as
// 0.00, and a packing fee is left out while its flag is 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReceiptReduction,
    ::testing::Values(
        ReductionCase{"Discount", [](CWaimaiOrder& o) { o.discount = 8.5; }, "打折：8.50折", nullptr},
        ReductionCase{"NoDiscountAtTen", [](CWaimaiOrder& o) { o.discount = 10; }, nullptr, "打折"},
        ReductionCase{"Promotion", [](CWaimaiOrder& o) { o.promotion = "100:20"; }, "满减优惠：-20.00", nullptr},
        ReductionCase{"PromotionWithoutColon", [](CWaimaiOrder& o) { o.promotion = "100减20"; }, nullptr, "满减"},
        ReductionCase{"GoodsCoupon", [](CWaimaiOrder& o) { o.goods_coupon_value = "4.5"; }, "商品券：-4.5", nullptr},
        ReductionCase{"TinyGoodsCoupon", [](CWaimaiOrder& o) { o.goods_coupon_value = "0.00001"; }, nullptr, "商品券"},
        ReductionCase{"AddedService", [](CWaimaiOrder& o) { o.addservice = {{"加急费", "abc"}}; },
                      "加急费：0.00", nullptr},
        ReductionCase{"DabaoOnlyWhenFlagged", [](CWaimaiOrder& o) { o.dabao_money = "2.00"; }, nullptr, "打包费"},
        ReductionCase{"MemberDiscount",
                      [](CWaimaiOrder& o) {
                          o.is_member_discount = "1";
                          o.member_discount = "3";
                      },
                      "会员优惠：-3", nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
