/*
 * Prints the kitchen slip that takes an order back: a large title with the order's number, the
 * do-not-cook line, and the dishes ChufangDishes picks for this printer. The job method opens the
 * network printer, lets the slip method write, then finishes the job; the slip method opens
 * nothing itself. All dishes share one slip and one cut, with no regard to the printer's fendan.
 */
#include <string>
#include <vector>

#include "print/layout/chufangdishes.h"
#include "print/layout/cposprinter.h"
#include "print/layout/cposprinter_captions.h"
#include "print/layout/cposprinter_columns.h"

using namespace posprinter;

namespace {

constexpr char kConnectFailed[] = "连接厨房打印机失败，IP地址：";

}  // namespace

PrintOutcome CPosPrinter::PrintChufangCancellationJob(const ChufangPrinter& printer, CWaimaiOrder& order,
                                                      bool reprint, const std::string& at,
                                                      const LayoutSettings& layout) {
    PrintOutcome outcome;
    // After a failed open nothing is written or finished, and the outcome goes back as
    // OpenReadyNetwork left it.
    if (!OpenReadyNetwork(printer.ip, kConnectFailed, outcome, false)) return outcome;
    PrintChufangCancellation(printer, order, reprint, at, layout);
    FinishNetworkJob(outcome);
    return outcome;
}

void CPosPrinter::PrintChufangCancellation(const ChufangPrinter& printer, const CWaimaiOrder& order, bool reprint,
                                           const std::string& at, const LayoutSettings& layout,
                                           const ChufangMove* move) {
    // A moved slip takes its width from the move, but its dishes are still chosen by `printer`.
    const int paper = PaperFromGuige(move ? move->guige : printer.guige);
    InitPrinter();
    PrintReprintMark(order, reprint);
    if (move) PrintMovedFrom(*move, paper);
    // Read from the pass like the ticket it takes back.
    PrintLine(std::string(kCancelTitle) + " #" + PrintedText(order.restaurant_number) + " " + kMiddleDot + " " +
                  PrintedText(at),
              kLarge, kCentre, 1);
    PrintLine(kDoNotCook, kNormal, kCentre, 1);
    PrintLine(Rule(paper), kNormal, kLeft, 1);
    // In the letters the kitchen's tickets use ("厨房单大字").
    const bool tall = layout.kitchen_big_text;
    for (const CWaimaiOrderItem* dish : ChufangDishes(order, printer)) {
        // Name and quantity wrap as one text: on 58 mm paper a 30-byte name plus " x2" makes 33
        // bytes, so it takes two lines of 32.
        for (const std::string& line : WrapText(PrintedText(dish->food_name) + " x" + PrintedText(dish->quantity),
                                                Rule(paper).size())) {
            if (tall) {
                PrintTallLine(line, 1);
            } else {
                PrintLine(line, kNormal, kLeft, 1);
            }
        }
    }
    PrintLine(Rule(paper), kNormal, kLeft, 1);
    PrintLine(std::string(kOrderNo) + PrintedText(order.order_no), kNormal, kLeft, 2);
    CutPaper();
}
