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
    const std::string bytes =
        RenderChufangMoved(origin, order, reprint, ChufangMove{origin.name, layout.receipt_guige}, layout);
    return SendToShouyin(bytes, "kitchen tickets of " + origin.name + " for order " + order.order_no);
}

PrintOutcome CPosPrinter::PrintChufangMovedCancellationJob(const ChufangPrinter& to, const ChufangPrinter& origin,
                                                           CWaimaiOrder& order, bool reprint, const std::string& at,
                                                           const LayoutSettings& layout) {
    PrintOutcome outcome;
    if (!OpenReadyNetwork(to.ip, kConnectFailed, outcome, false)) return outcome;
    const ChufangMove move{origin.name, to.guige};
    PrintChufangCancellation(origin, order, reprint, at, layout, &move);
    FinishNetworkJob(outcome);
    return outcome;
}

PrintOutcome CPosPrinter::PrintShouyinMovedCancellationJob(const ChufangPrinter& origin, CWaimaiOrder& order,
                                                           bool reprint, const std::string& at,
                                                           const LayoutSettings& layout) {
    m_mode = 3;
    m_preview.clear();
    const ChufangMove move{origin.name, layout.receipt_guige};
    PrintChufangCancellation(origin, order, reprint, at, layout, &move);
    return SendToShouyin(TakeMemory(), "kitchen cancellation of " + origin.name + " for order " + order.order_no);
}

PrintOutcome CPosPrinter::SendToShouyin(const std::string& bytes, const std::string& what) {
    const ShouyinPrinterSetting where = GetShouyinPrinterSetting();
    if (where.kind == ShouyinPrinterSetting::Kind::kUsb) return SendShouyinUsb(bytes, what);
    return SendShouyin(where, bytes, what);
}
