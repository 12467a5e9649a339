#include <set>
#include <string>
#include <vector>

#include "helper/cdovatrekstring.h"
#include "loginit.h"
#include "order/cwaimaiorder.h"
#include "params.h"
#include "tool/cposprinter.h"
#include "tool/cposprinter_captions.h"
#include "tool/cposprinter_columns.h"

using namespace posprinter;

namespace {

// How long a kitchen printer has to answer the status request before a
// ticket, and after it, when it may still be busy cutting.
constexpr std::chrono::milliseconds kStatusWaitBefore{1000};
constexpr std::chrono::milliseconds kStatusWaitAfter{3000};

// The dishes a printer is configured for, in order-item order.
std::vector<const CWaimaiOrderItem*> SelectDishes(const CWaimaiOrder& order,
                                                  const ChufangPrinter& printer) {
    std::vector<const CWaimaiOrderItem*> dishes;
    if (printer.fenlei == "0") {
        for (const CWaimaiOrderItem& item : order.order_item) dishes.push_back(&item);
        return dishes;
    }
    std::set<std::string> ids;
    for (const std::string& id : CDovatrekString::Split(printer.fenlei_ids, ",")) {
        // An empty piece names no category; it must not pick dishes without one.
        if (!id.empty()) ids.insert(id);
    }
    for (const CWaimaiOrderItem& item : order.order_item) {
        if (ids.count(item.type_id)) dishes.push_back(&item);
    }
    return dishes;
}

}  // namespace

void CPosPrinter::PrintWaimaiOrderChufang(CWaimaiOrder& order) {
    const std::vector<ChufangPrinter> printers = GetChufangPrinterList();
    for (const ChufangPrinter& printer : printers) PrintChufangJob(printer, order, false);
}

PrintOutcome CPosPrinter::PrintChufangJob(const ChufangPrinter& printer, CWaimaiOrder& order, bool reprint) {
    m_mode = 2;
    ResetWriteState();
    PrintOutcome outcome;
    std::string error;
    if (!ConnectChufang(printer.ip, error)) {
        LOG_INFO("连接厨房打印机失败，IP地址：" << printer.ip << "，错误信息：" << error);
        outcome.status = "unreachable";
        outcome.reason = error;
        return outcome;
    }
    // A printer that does not answer may be jammed with its buffer full:
    // nothing is written, and nothing counts as printed, until it answers.
    outcome.status = QueryChufangStatus(kStatusWaitBefore);
    boost::system::error_code ignored;
    if (outcome.status != "online") {
        m_socket.close(ignored);
        outcome.kind = outcome.status == "unreachable" ? PrintOutcome::Kind::kFailed : PrintOutcome::Kind::kNotReady;
        outcome.reason = outcome.status == "unknown" ? "no status answer" : outcome.status;
        return outcome;
    }
    PrintChufangTickets(printer, order, reprint);
    // Only the printer answering after the last byte shows it took the
    // ticket; without that answer the ticket may or may not be on paper.
    if (!m_write_failed && QueryChufangStatus(kStatusWaitAfter) == "unknown") {
        m_socket.close(ignored);
        outcome.partial = true;
        outcome.status = "unknown";
        outcome.reason = "no status answer after the ticket";
        return outcome;
    }
    m_socket.close(ignored);
    if (m_write_failed) {
        outcome.partial = m_bytes_written > 0;
        outcome.reason = "write failed";
        return outcome;
    }
    outcome.kind = PrintOutcome::Kind::kPrinted;
    return outcome;
}

void CPosPrinter::PrintChufangTickets(const ChufangPrinter& printer, const CWaimaiOrder& order,
                                      bool reprint) {
    const std::vector<const CWaimaiOrderItem*> dishes = SelectDishes(order, printer);
    const int paper = PaperFromGuige(printer.guige);
    InitPrinter();
    if (printer.fendan == "0") {
        PrintChufangTicket(order, dishes, paper, reprint);
    } else {
        for (const CWaimaiOrderItem* dish : dishes) PrintChufangTicket(order, {dish}, paper, reprint);
    }
}

void CPosPrinter::PrintChufangTicket(const CWaimaiOrder& order,
                                     const std::vector<const CWaimaiOrderItem*>& dishes, int paper,
                                     bool reprint) {
    if (reprint) PrintLine(kReprintMark, kLarge, kCentre, 1);
    PrintLine(kTicketTitle, kLarge, kCentre, 2);
    PrintOrderFields(order);
    PrintLine(Rule(paper), kNormal, kLeft, 1);
    PrintLine(ColumnHeader(paper), kNormal, kLeft, 1);
    for (const CWaimaiOrderItem* dish : dishes) PrintItemLines(*dish, paper);
    PrintMemo(order);
    PrintLine(Rule(paper), kNormal, kLeft, 2);
    CutPaper();
}
