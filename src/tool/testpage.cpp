/*
 * Builds one sample page in the receipt column layout and sends it by the route the settings
 * choose. USB and kitchen pages go to a printer opened beforehand, while a page for a network or
 * queue receipt printer is gathered in memory and handed to SendShouyin as one block.
 * WriteTestPage returns nothing, so each sender judges success its own way: by the first write's
 * count, by IsChufangOpen after the page, or by the PrintOutcome. The text they return is either
 * kTestPageSent or a reason the cashier can read.
 */
#include "tool/testpage.h"

#include "loginit.h"
#include "platform/os/usb_printer.h"
#include "tool/cposprinter.h"
#include "tool/cposprinter_columns.h"

using namespace posprinter;

namespace {

// The sample dish: a name long enough to wrap on 58 mm paper.
const char kSampleDish[] = "测试菜品（香辣鸡腿堡套餐）";
// These three strings are printed as they stand and nothing multiplies them, so they must be
// changed together: 12.50 times 2 makes 25.00.
const char kSamplePrice[] = "12.50";
const char kSampleQuantity[] = "2";
const char kSampleAmount[] = "25.00";

std::string LocalTime(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    // The format yields 19 characters for a four-digit year, which fits with its terminator.
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// The device the receipt printer is opened from: the last printing-support node,
// as the receipt path chooses it.
std::string UsbDevice() {
    auto nodes = qv::os::EnumerateUsbDevices();
    std::string device;
    // A failed enumeration gives the same empty path as a machine without a printer.
    if (!nodes) return device;
    for (const qv::os::UsbDeviceNode& node : *nodes) {
        const std::string name = node.friendly_name ? *node.friendly_name : node.description.value_or("");
        // There is no break on purpose: a later match replaces an earlier one, which makes the
        // last node win.
        if (name == qv::os::kUsbPrintingSupportName) device = node.path;
    }
    return device;
}

// The networking library's error texts, in the cashier's words where they are common.
std::string ConnectFailure(const std::string& error) {
    // Only a text that starts with "make_address" means a malformed address; the other phrases may
    // stand anywhere in the message.
    if (error.rfind("make_address", 0) == 0) return "打印机地址无效";
    if (error.find("refused") != std::string::npos) return "连接被拒绝";
    if (error.find("timed out") != std::string::npos) return "连接超时";
    if (error.find("unreachable") != std::string::npos) return "网络不可达";
    return "连接失败：" + error;
}

}  // namespace

void WriteTestPage(CPosPrinter& printer, const std::string& name, const std::string& place,
                   const std::string& guige, std::time_t when) {
    const int paper = PaperFromGuige(guige);
    // `feeds` counts the line feeds after the text, so 1 ends the line and 2 also leaves a blank
    // one below it.
    auto line = [&printer](const std::string& text, bool large, int align, int feeds) {
        printer.PrintText(text, large, align);
        for (int i = 0; i < feeds; ++i) printer.FeedLine();
    };
    line(PrintedText("打印测试页"), kLarge, kCentre, 2);
    line(PrintedText("打印机：" + name), kNormal, kLeft, 1);
    line(PrintedText(place), kNormal, kLeft, 1);
    line(PrintedText(std::string("纸张：") + (paper == kPaper58 ? "58mm" : "80mm")), kNormal, kLeft, 1);
    line(PrintedText("时间：" + LocalTime(when)), kNormal, kLeft, 1);
    line(Rule(paper), kNormal, kLeft, 1);
    line(ColumnHeader(paper), kNormal, kLeft, 1);
    const std::vector<std::string> names = CPosPrinter::WrapName(PrintedText(kSampleDish), paper);
    // The first piece of the wrapped name shares its line with the price, quantity and amount; the
    // loop below prints the remaining pieces on lines of their own.
    line(names[0] + CPosPrinter::PadPrice(kSamplePrice, paper) + CPosPrinter::PadQuantity(kSampleQuantity, paper) +
             CPosPrinter::PadAmount(kSampleAmount, paper),
         kNormal, kLeft, 1);
    for (std::size_t i = 1; i < names.size(); ++i) line(names[i], kNormal, kLeft, 1);
    line(Rule(paper), kNormal, kLeft, 2);
    printer.CutPaper();
}

namespace {

// What became of a test page sent to a network or queue receipt printer.
std::string SentOutcome(const PrintOutcome& outcome, bool queue) {
    if (outcome.kind == PrintOutcome::Kind::kPrinted) return kTestPageSent;
    // The order matters: the printer's own state is tested before the job's reason, so "offline"
    // with "job aborted" is reported as offline.
    if (outcome.status == "paused") return "打印队列已暂停，测试页未打印";
    if (outcome.status == "paper out") return "打印机缺纸";
    if (outcome.status == "cover open") return "打印机开盖";
    if (outcome.status == "offline") return "打印机离线";
    if (outcome.status == "error") return "打印机故障";
    if (outcome.status == "absent") return "找不到该打印队列";
    if (outcome.reason == "no status answer" || outcome.status == "unknown") return "打印机未回应";
    if (outcome.reason == "job not completed") return "打印队列未完成打印";
    if (outcome.reason == "job aborted" || outcome.reason == "job canceled") return "打印任务被取消";
    // For a queue, "unreachable" concerns the print system itself; for a network printer the
    // reason holds the connection error, which ConnectFailure rewords. An empty reason falls
    // through to the general failure text.
    if (outcome.status == "unreachable" && queue) return "无法连接系统打印服务";
    if (outcome.status == "unreachable" && !outcome.reason.empty()) return ConnectFailure(outcome.reason);
    return "发送失败";
}

std::string PrintRoutedTestPage(const ShouyinPrinterSetting& where, const std::string& guige) {
    CPosPrinter printer;
    printer.m_mode = 3;
    const bool queue = where.kind == ShouyinPrinterSetting::Kind::kQueue;
    // An empty destination is refused here, before any page is built or sent.
    if (queue && where.queue.empty()) return "未选择打印队列";
    if (!queue && where.address.empty()) return "未填写打印机地址";
    printer.InitPrinter();
    WriteTestPage(printer, "小票打印机", queue ? "打印队列：" + where.queue : "地址：" + where.address, guige,
                  std::time(nullptr));
    // TakeMemory hands over what InitPrinter and WriteTestPage produced, so it has to come after
    // both.
    const PrintOutcome outcome = printer.SendShouyin(where, printer.TakeMemory(), "test page");
    const std::string text = SentOutcome(outcome, queue);
    LOG_INFO("test page on the receipt printer " << (queue ? where.queue : where.address) << ": " << text);
    return text;
}

}  // namespace

std::string PrintShouyinTestPage(const std::string& guige) {
    const ShouyinPrinterSetting where = GetShouyinPrinterSetting();
    if (where.kind != ShouyinPrinterSetting::Kind::kUsb) return PrintRoutedTestPage(where, guige);
    CPosPrinter printer;
    printer.m_mode = 1;
    // The path is used only for the messages and the page's device line. An empty one lets a
    // failed InitShouyin be reported as a missing printer instead of one that could not be opened.
    const std::string device = UsbDevice();
    if (!printer.InitShouyin()) {
        const std::string outcome = device.empty() ? "未找到USB打印机" : "无法打开USB打印机（可能被占用）";
        LOG_INFO("test page: " << outcome);
        return outcome;
    }
    // The first command's write tells whether the device takes data at all.
    if (printer.WriteBuf("\x1b\x40", 2) == 0) {
        LOG_INFO("test page: the receipt printer takes no data");
        return "发送失败";
    }
    WriteTestPage(printer, "小票打印机", "设备：" + device, guige, std::time(nullptr));
    LOG_INFO("test page sent to the receipt printer " << device);
    return kTestPageSent;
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
    // This must be asked before CloseChufang, since the connection's state after the page is the
    // only sign here of whether sending worked.
    const bool sent = printer.IsChufangOpen();
    printer.CloseChufang();
    if (!sent) return "发送失败";
    LOG_INFO("test page sent to the kitchen printer " << chufang.ip);
    return kTestPageSent;
}
