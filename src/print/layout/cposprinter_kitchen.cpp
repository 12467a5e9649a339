/*
 * Lays out kitchen tickets and sends them to a network printer. A job opens the printer, prints
 * the tickets and finishes the job; PrintChufangTickets picks the dishes and paper, then prints
 * either one ticket for all of them or one per dish. Each ticket runs from marks and title through
 * the order header and dish lines to the memo, and ends with its own cut. The layout methods only
 * write, so the same code also serves the in-memory previews.
 */
#include <cctype>
#include <string>
#include <vector>

#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "api/cwaimaiorder.h"
#include "print/layout/chufangdishes.h"
#include "print/layout/cposprinter.h"
#include "print/layout/cposprinter_captions.h"
#include "print/layout/cposprinter_columns.h"

using namespace posprinter;

namespace {

constexpr char kConnectFailed[] = "连接厨房打印机失败，IP地址：";

// Columns of the quantity on a ticket without prices.
constexpr std::size_t kQuantityColumns = 6;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The first "HH:MM" (or "H:MM") of a date text such as "2024-05-18 11:32:05";
// empty when it holds no time of day.
std::string ClockTime(const std::string& text) {
    // Colons that aren't part of a time are passed over, so a label such as "time: 9:05" still
    // gives "09:05".
    for (std::size_t colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
        // The bounds are tested before the characters beside the colon are read; a minute needs
        // two digits.
        if (colon == 0 || !IsDigit(text[colon - 1]) || colon + 2 >= text.size() || !IsDigit(text[colon + 1]) ||
            !IsDigit(text[colon + 2])) {
            continue;
        }
        const bool twoDigitHour = colon >= 2 && IsDigit(text[colon - 2]);
        // Three digits before the colon are no hour: "123:45" is skipped, not read as 23:45.
        if (colon >= 3 && twoDigitHour && IsDigit(text[colon - 3])) continue;
        // The hour is brought to two digits. "2024-05-18 11:32:05" gives "11:32" from its first
        // colon, and the seconds are never reached.
        return (twoDigitHour ? text.substr(colon - 2, 2) : "0" + text.substr(colon - 1, 1)) + ":" +
               text.substr(colon + 1, 2);
    }
    return std::string();
}

}  // namespace

// Opens the printer and closes it again without printing. The outcome is dropped, so the caller
// learns only yes or no, not the reason.
bool CPosPrinter::ChufangReady(const ChufangPrinter& printer) {
    PrintOutcome outcome;
    if (!OpenReadyNetwork(printer.ip, kConnectFailed, outcome, true)) return false;
    CloseChufang();
    return true;
}

PrintOutcome CPosPrinter::PrintChufangJob(const ChufangPrinter& printer, CWaimaiOrder& order, bool reprint,
                                          const LayoutSettings& layout) {
    PrintOutcome outcome;
    // Leave before any layout when the printer isn't ready; FinishNetworkJob runs only after a
    // successful open.
    if (!OpenReadyNetwork(printer.ip, kConnectFailed, outcome, false)) return outcome;
    PrintChufangTickets(printer, order, reprint, layout);
    FinishNetworkJob(outcome);
    return outcome;
}

void CPosPrinter::PrintChufangTickets(const ChufangPrinter& printer, const CWaimaiOrder& order, bool reprint,
                                      const LayoutSettings& layout, const ChufangMove* move) {
    const std::vector<const CWaimaiOrderItem*> dishes = ChufangDishes(order, printer);
    // With a move, the paper is that of the move, while `printer` still decides which dishes are
    // printed and how they are split.
    const int paper = PaperFromGuige(move ? move->guige : printer.guige);
    InitPrinter();
    // Only the exact text "0" gives one joint ticket, and it is printed even with no dishes. With
    // another value, an order without dishes for this printer prints no ticket at all.
    if (printer.fendan == "0") {
        PrintChufangTicket(order, dishes, paper, reprint, std::string(), layout, move);
        return;
    }
    const std::string count = std::to_string(dishes.size());
    for (std::size_t i = 0; i < dishes.size(); ++i) {
        // "(n/m)": the kitchen sees when the last dish of the order is out.
        PrintChufangTicket(order, {dishes[i]}, paper, reprint, "(" + std::to_string(i + 1) + "/" + count + ")",
                           layout, move);
    }
}

void CPosPrinter::PrintMovedFrom(const ChufangMove& move, int paper) {
    const std::string text = std::string(kMovedFrom) + " " + PrintedText(move.from);
    const std::size_t columns = Rule(paper).size();
    // Large letters take two columns each, so on 58 mm paper up to 16 bytes fit. The caption and
    // space use 5, leaving 11 for the station; a longer text is wrapped at normal size.
    if (text.size() * 2 <= columns) {
        PrintLine(text, kLarge, kCentre, 1);
        return;
    }
    for (const std::string& line : WrapText(text, columns)) PrintLine(line, kNormal, kLeft, 1);
}

void CPosPrinter::PrintChufangTicket(const CWaimaiOrder& order,
                                     const std::vector<const CWaimaiOrderItem*>& dishes, int paper,
                                     bool reprint, const std::string& part, const LayoutSettings& layout,
                                     const ChufangMove* move) {
    PrintReprintMark(order, reprint);
    // Before all else: the cook at the other station sees whose ticket it is.
    if (move) PrintMovedFrom(*move, paper);
    PrintLine(part.empty() ? std::string(kTicketTitle) : std::string(kTicketTitle) + " " + part, kLarge, kCentre,
              2);
    PrintChufangHeader(order);
    PrintOrderFields(order);
    PrintLine(Rule(paper), kNormal, kLeft, 1);
    const bool tall = layout.kitchen_big_text;
    // With prices the lines are those of the receipt, from PrintItemLines; without them the name
    // gets all columns but the last six.
    if (layout.kitchen_prices) {
        PrintLine(ColumnHeader(paper), kNormal, kLeft, 1);
        for (const CWaimaiOrderItem* dish : dishes) PrintItemLines(*dish, paper, tall);
    } else {
        PrintLine(paper == kPaper58 ? kQuantityHeader58 : kQuantityHeader80, kNormal, kLeft, 1);
        const std::size_t nameColumns = Rule(paper).size() - kQuantityColumns;
        for (const CWaimaiOrderItem* dish : dishes) {
            // WrapText pads a short name to the full width and returns at least one line even for
            // an empty name, so lines[0] exists and the quantity lines up after it.
            const std::vector<std::string> lines = WrapText(PrintedText(dish->food_name), nameColumns);
            const std::string quantity = PrintedText(dish->quantity);
            // Right-aligns the quantity: on 58 mm paper 26 name columns, 5 spaces and "2" make 32.
            // A quantity of six bytes or more still keeps one space from the name.
            const std::size_t pad = quantity.size() < kQuantityColumns ? kQuantityColumns - quantity.size() : 1;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::string line = i == 0 ? lines[0] + std::string(pad, ' ') + quantity : lines[i];
                if (tall) {
                    PrintTallLine(line, 1);
                } else {
                    PrintLine(line, kNormal, kLeft, 1);
                }
            }
        }
    }
    PrintMemo(order, tall);
    PrintLine(Rule(paper), kNormal, kLeft, 2);
    CutPaper();
}

void CPosPrinter::PrintChufangHeader(const CWaimaiOrder& order) {
    // Whose order this is, large enough to read from the pass: the running
    // number, when it was ordered, and how and when it leaves.
    const std::string ordered = ClockTime(order.order_date);
    // Number 12 ordered at 11:32 prints as "#12  11:32"; without a readable time only the number
    // stands.
    PrintLine("#" + PrintedText(order.restaurant_number) + (ordered.empty() ? "" : "  " + ordered), kLarge,
              kLeft, 1);
    // Only the exact text "1" means pickup; any other value is printed as a delivery.
    const bool selftake = order.is_selftake == "1";
    const std::string due = ClockTime(order.delivery_date);
    PrintLine(std::string(selftake ? kSelftakeKind : kDeliveryKind) + (due.empty() ? "" : " " + due), kLarge, kLeft,
              1);
    // The counter calls a pickup by this code: the kitchen bags it under the same one.
    if (selftake && !order.take_food_code.empty()) {
        PrintLine(kTakeFoodCode + PrintedText(order.take_food_code), kLarge, kLeft, 1);
    }
    // A due date without a time of day ("尽快送达") is still worth reading.
    if (due.empty() && !order.delivery_date.empty()) {
        PrintLine((selftake ? kSelftakeDate : kDeliveryDate) + PrintedText(order.delivery_date), kNormal, kLeft, 1);
    }
    PrintLine(kOrderNo + PrintedText(order.order_no), kNormal, kLeft, 1);
}
