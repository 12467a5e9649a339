// The receipt printer the settings name: the USB path as it always was, or
// the same bytes laid out first and sent to a network printer or a queue.
#include "api/cwaimaiorder.h"
#include "print/layout/cposprinter.h"

namespace {

constexpr char kConnectFailed[] = "连接小票打印机失败，IP地址：";

}  // namespace

PrintOutcome CPosPrinter::PrintShouyinJob(CWaimaiOrder& order, bool reprint, const LayoutSettings& layout) {
    const ShouyinPrinterSetting where = GetShouyinPrinterSetting();
    if (where.kind == ShouyinPrinterSetting::Kind::kUsb) return PrintShouyinUsb(order, reprint, layout);
    return SendShouyin(where, RenderShouyin(order, reprint, layout), "order " + order.order_no);
}

PrintOutcome CPosPrinter::SendShouyin(const ShouyinPrinterSetting& where, const std::string& bytes,
                                      const std::string& title) {
    if (where.kind == ShouyinPrinterSetting::Kind::kQueue) return SendToQueue(where.queue, bytes, title);
    PrintOutcome outcome;
    if (where.kind != ShouyinPrinterSetting::Kind::kNetwork) {
        outcome.status = "absent";
        outcome.reason = "port can't be opened";
        return outcome;
    }
    if (!OpenReadyNetwork(where.address, kConnectFailed, outcome, false)) return outcome;
    WriteData(bytes);
    FinishNetworkJob(outcome);
    return outcome;
}

bool CPosPrinter::ShouyinReady(const ShouyinPrinterSetting& where) {
    PrintOutcome outcome;
    switch (where.kind) {
        case ShouyinPrinterSetting::Kind::kNetwork:
            if (!OpenReadyNetwork(where.address, kConnectFailed, outcome, true)) return false;
            CloseChufang();
            return true;
        case ShouyinPrinterSetting::Kind::kQueue:
            return QueueStatus(where.queue, outcome);
        case ShouyinPrinterSetting::Kind::kUsb:
            break;
    }
    return false;
}
