/*
 * Sends a slip laid out by the caller's callback to the receipt printer and returns the outcome as
 * text for the cashier. A USB printer is opened first and the callback then writes to it; for a
 * network or queue printer the slip is laid out first, taken from the printer object and sent by
 * SendShouyin as one job. SentOutcome and ConnectFailure put the result of that second route into
 * words.
 */
#include "print/layout/shouyinslip.h"

#include "base/loginit.h"
#include "platform/os/usb_printer.h"
#include "print/layout/cposprinter.h"

namespace {

// The device the receipt printer is opened from: the last printing-support node,
// as the receipt path chooses it.
std::string UsbDevice() {
    // An empty path means that the listing failed or held no match. The loop runs to the end so
    // that the last match wins, and the description counts only when there is no friendly name.
    auto nodes = qv::os::EnumerateUsbDevices();
    std::string device;
    if (!nodes) return device;
    for (const qv::os::UsbDeviceNode& node : *nodes) {
        const std::string name = node.friendly_name ? *node.friendly_name : node.description.value_or("");
        if (name == qv::os::kUsbPrintingSupportName) device = node.path;
    }
    return device;
}

// What became of a slip sent to a network or queue receipt printer.
std::string SentOutcome(const PrintOutcome& outcome, bool queue, const std::string& label) {
    if (outcome.kind == PrintOutcome::Kind::kPrinted) return kSlipSent;
    // The first match wins, so the order matters: status "unknown" with reason "job aborted" reads
    // as a printer that did not answer, not as a cancelled job.
    if (outcome.status == "paused") return "打印队列已暂停，" + label + "未打印";
    if (outcome.status == "paper out") return "打印机缺纸";
    if (outcome.status == "cover open") return "打印机开盖";
    if (outcome.status == "offline") return "打印机离线";
    if (outcome.status == "error") return "打印机故障";
    if (outcome.status == "absent") return "找不到该打印队列";
    if (outcome.reason == "no status answer" || outcome.status == "unknown") return "打印机未回应";
    if (outcome.reason == "job not completed") return "打印队列未完成打印";
    if (outcome.reason == "job aborted" || outcome.reason == "job canceled") return "打印任务被取消";
    // Queues are answered before the next test because ConnectFailure words the errors of network
    // connections.
    if (outcome.status == "unreachable" && queue) return "无法连接系统打印服务";
    if (outcome.status == "unreachable" && !outcome.reason.empty()) return ConnectFailure(outcome.reason);
    return "发送失败";
}

std::string PrintRoutedSlip(const ShouyinPrinterSetting& where, const std::string& what, const std::string& label,
                            const std::function<void(CPosPrinter&, const std::string&)>& write) {
    CPosPrinter printer;
    printer.m_mode = 3;
    const bool queue = where.kind == ShouyinPrinterSetting::Kind::kQueue;
    // A missing queue name or address ends the attempt here, before the callback runs.
    if (queue && where.queue.empty()) return "未选择打印队列";
    if (!queue && where.address.empty()) return "未填写打印机地址";
    printer.InitPrinter();
    write(printer, queue ? "打印队列：" + where.queue : "地址：" + where.address);
    const PrintOutcome outcome = printer.SendShouyin(where, printer.TakeMemory(), what);
    const std::string text = SentOutcome(outcome, queue, label);
    LOG_INFO(what << " on the receipt printer " << (queue ? where.queue : where.address) << ": " << text);
    return text;
}

}  // namespace

std::string ConnectFailure(const std::string& error) {
    // rfind from position 0 tests for a prefix, so make_address counts only at the start of the
    // text.
    if (error.rfind("make_address", 0) == 0) return "打印机地址无效";
    if (error.find("refused") != std::string::npos) return "连接被拒绝";
    if (error.find("timed out") != std::string::npos) return "连接超时";
    if (error.find("unreachable") != std::string::npos) return "网络不可达";
    return "连接失败：" + error;
}

std::string PrintShouyinSlip(const ShouyinPrinterSetting& where, const std::string& what, const std::string& label,
                             const std::function<void(CPosPrinter& printer, const std::string& place)>& write) {
    if (where.kind != ShouyinPrinterSetting::Kind::kUsb) return PrintRoutedSlip(where, what, label, write);
    CPosPrinter printer;
    printer.m_mode = 1;
    // Looked up before opening so that a failure can be told apart: no device found, or one found
    // that would not open.
    const std::string device = UsbDevice();
    if (!printer.InitShouyin()) {
        const std::string outcome = device.empty() ? "未找到USB打印机" : "无法打开USB打印机（可能被占用）";
        LOG_INFO(what << ": " << outcome);
        return outcome;
    }
    // The first command's write tells whether the device takes data at all.
    if (printer.WriteBuf("\x1b\x40", 2) == 0) {
        LOG_INFO(what << ": the receipt printer takes no data");
        return "发送失败";
    }
    write(printer, "设备：" + device);
    LOG_INFO(what << " sent to the receipt printer " << device);
    return kSlipSent;
}
