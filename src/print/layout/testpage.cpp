/*
 * Lays out a test page with a sample dish in the order columns and sends it to a receipt or
 * kitchen printer. WriteTestPage does the layout for both. The receipt route leaves opening and
 * outcome to PrintShouyinSlip, while the kitchen route opens, initialises, writes, checks and
 * closes the connection itself, in that order.
 */
#include "print/layout/testpage.h"

#include "base/loginit.h"
#include "print/layout/cposprinter.h"
#include "print/layout/cposprinter_columns.h"
#include "print/layout/shouyinslip.h"

using namespace posprinter;

namespace {

// The sample dish: a name long enough to wrap on 58 mm paper.
const char kSampleDish[] = "测试菜品（香辣鸡腿堡套餐）";
// The sample figures agree with each other: 2 at 12.50 make 25.00.
const char kSamplePrice[] = "12.50";
const char kSampleQuantity[] = "2";
const char kSampleAmount[] = "25.00";

std::string LocalTime(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

}  // namespace

void WriteTestPage(CPosPrinter& printer, const std::string& name, const std::string& place,
                   const std::string& guige, std::time_t when) {
    const int paper = PaperFromGuige(guige);
    // One feed ends the line and a second leaves a blank line below it. The text must already be
    // converted for the printer.
    auto line = [&printer](const std::string& text, bool large, int align, int feeds) {
        printer.PrintText(text, large, align);
        for (int i = 0; i < feeds; ++i) printer.FeedLine();
    };
    line(PrintedText("打印测试页"), kLarge, kCentre, 2);
    line(PrintedText("打印机：" + name), kNormal, kLeft, 1);
    line(PrintedText(place), kNormal, kLeft, 1);
    // Taken from the resolved paper, not from guige, so the page names the layout it was really
    // given.
    line(PrintedText(std::string("纸张：") + (paper == kPaper58 ? "58mm" : "80mm")), kNormal, kLeft, 1);
    line(PrintedText("时间：" + LocalTime(when)), kNormal, kLeft, 1);
    line(Rule(paper), kNormal, kLeft, 1);
    line(ColumnHeader(paper), kNormal, kLeft, 1);
    const std::vector<std::string> names = CPosPrinter::WrapName(PrintedText(kSampleDish), paper);
    // Only the first piece of the wrapped name shares its line with the figures; the others follow
    // below. WrapName must return at least one piece.
    line(names[0] + CPosPrinter::PadPrice(kSamplePrice, paper) + CPosPrinter::PadQuantity(kSampleQuantity, paper) +
             CPosPrinter::PadAmount(kSampleAmount, paper),
         kNormal, kLeft, 1);
    for (std::size_t i = 1; i < names.size(); ++i) line(names[i], kNormal, kLeft, 1);
    line(Rule(paper), kNormal, kLeft, 2);
    printer.CutPaper();
}

std::string PrintShouyinTestPage(const ShouyinPrinterSetting& where, const std::string& guige) {
    return PrintShouyinSlip(where, "test page", "测试页", [&guige](CPosPrinter& printer, const std::string& place) {
        WriteTestPage(printer, "小票打印机", place, guige, std::time(nullptr));
    });
}

std::string PrintChufangTestPage(const ChufangPrinter& chufang) {
    CPosPrinter printer;
    std::string error;
    if (!printer.OpenChufang(chufang.ip, error)) {
        LOG_INFO("连接厨房打印机失败，IP地址：" << chufang.ip << "，错误信息：" << error);
        return ConnectFailure(error);
    }
    printer.InitPrinter();
    WriteTestPage(printer, chufang.name, "地址：" + chufang.ip, chufang.guige, std::time(nullptr));
    // Read before CloseChufang ends the connection: one that is still open after the layout counts
    // as sent.
    const bool sent = printer.IsChufangOpen();
    printer.CloseChufang();
    if (!sent) return "发送失败";
    LOG_INFO("test page sent to the kitchen printer " << chufang.ip);
    return kTestPageSent;
}
