// A kitchen printer's tickets on the printer that takes them while their own
// cannot print: another kitchen printer or the receipt printer, wherever the
// settings put it.
#include "api/cwaimaiorder.h"
#include "print/layout/cposprinter.h"

namespace {

constexpr char kConnectFailed[] = "连接厨房打印机失败，IP地址：";

}  // namespace

PrintOutcome CPosPrinter::PrintChufangMovedJob(const ChufangPrinter& to, const ChufangPrinter& origin,
                                               CWaimaiOrder& order, bool reprint, const LayoutSettings& layout) {
    PrintOutcome outcome;
    if (!OpenReadyNetwork(to.ip, kConnectFailed, outcome, false)) return outcome;
    const ChufangMove move{origin.name, to.guige};
    PrintChufangTickets(origin, order, reprint, layout, &move);
    FinishNetworkJob(outcome);
    return outcome;
}

PrintOutcome CPosPrinter::PrintShouyinMovedJob(const ChufangPrinter& origin, CWaimaiOrder& order, bool reprint,
                                               const LayoutSettings& layout) {
    const ShouyinPrinterSetting where = GetShouyinPrinterSetting();
    const std::string bytes =
        RenderChufangMoved(origin, order, reprint, ChufangMove{origin.name, layout.receipt_guige}, layout);
    const std::string what = "kitchen tickets of " + origin.name + " for order " + order.order_no;
    if (where.kind == ShouyinPrinterSetting::Kind::kUsb) return SendShouyinUsb(bytes, what);
    return SendShouyin(where, bytes, what);
}
