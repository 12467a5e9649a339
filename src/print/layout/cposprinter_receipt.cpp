/*
 * Lays out the cashier's receipt and sends it to the USB printer, and holds the item, field, memo
 * and reprint lines that the kitchen tickets share. A USB job runs in a fixed order: OpenReadyUsb
 * resets the write state and checks the port, the copies or ready bytes are written, and
 * FinishUsbJob closes the port and turns m_write_failed into the outcome. PrintShouyinCopy writes
 * one whole receipt, from printer reset to cut.
 */
#include <string>

#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "api/cwaimaiorder.h"
#include "platform/os/usb_port_status.h"
#include "print/layout/cposprinter.h"
#include "print/layout/cposprinter_captions.h"
#include "print/layout/cposprinter_columns.h"

using namespace posprinter;

namespace {

std::string TwoDecimals(double value) { return CDovatrekString::DoubleToString(value, 2); }

}  // namespace

// Used by the receipt and by kitchen tickets with prices, so a change in the columns shows on
// both.
void CPosPrinter::PrintItemLines(const CWaimaiOrderItem& item, int paper, bool tall) {
    // The amount is worked out here from the two texts; a text that doesn't start with a number
    // counts as 0.
    const double amount = ReadNumber(item.item_price) * ReadNumber(item.quantity);
    const std::vector<std::string> lines = WrapName(PrintedText(item.food_name), paper);
    // The padded name and the Pad helpers together fill the line. On 58 mm paper, two at 12.00
    // make 15 name columns, 2 spaces and "12.00", 2 spaces and "2", 2 spaces and "24.00": 32 in
    // all. Later lines hold only the rest of the name.
    const std::string first = lines[0] + PadPrice(PrintedText(item.item_price), paper) +
                              PadQuantity(PrintedText(item.quantity), paper) + PadAmount(TwoDecimals(amount), paper);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = i == 0 ? first : lines[i];
        if (tall) {
            PrintTallLine(line, 1);
        } else {
            PrintLine(line, kNormal, kLeft, 1);
        }
    }
}

void CPosPrinter::PrintOrderFields(const CWaimaiOrder& order) {
    // A single extra field is not printed.
    if (order.order_field.size() < 2) return;
    for (const CWaimaiOrderField& field : order.order_field) {
        PrintLine(PrintedText(field.name) + kColon + PrintedText(field.value), kNormal, kLeft, 1);
    }
}

void CPosPrinter::PrintMemo(const CWaimaiOrder& order, bool tall) {
    if (order.memo.empty()) return;
    FeedLine();
    if (tall) {
        PrintTallLine(kMemo + PrintedText(order.memo), 1);
    } else {
        PrintLine(kMemo + PrintedText(order.memo), kNormal, kLeft, 1);
    }
}

void CPosPrinter::PrintShouyinHeading(const CWaimaiOrder& order, int paper) {
    const std::string number = "#" + PrintedText(order.restaurant_number);
    const std::string name = PrintedText(order.shop_name);
    // Large letters take two columns each; a GBK text's bytes are its columns.
    const std::size_t large_columns = Rule(paper).size() / 2;
    const std::string both = number + "  " + name;
    // On 58 mm paper 16 columns are free: "#12" and two spaces leave 11 bytes, so a name of five
    // Chinese characters shares the line and one of six moves to its own.
    if (both.size() <= large_columns || name.empty()) {
        PrintLine(both, kLarge, kCentre, 2);
        return;
    }
    PrintLine(number, kLarge, kCentre, 1);
    if (name.size() <= large_columns) {
        PrintLine(name, kLarge, kCentre, 2);
        return;
    }
    // Too long even for a large line of its own: normal size, wrapped between characters.
    std::vector<std::string> lines = WrapText(name, Rule(paper).size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Centred by the printer: the wrap's padding would push it off centre.
        lines[i].erase(lines[i].find_last_not_of(' ') + 1);
        PrintLine(lines[i], kNormal, kCentre, i + 1 == lines.size() ? 2 : 1);
    }
}

// At most one mark is printed, and `reprint` wins over the order's own cashier_reprint.
void CPosPrinter::PrintReprintMark(const CWaimaiOrder& order, bool reprint) {
    if (reprint) {
        PrintLine(kReprintMark, kLarge, kCentre, 1);
    } else if (order.cashier_reprint) {
        PrintLine(kCashierReprintMark, kLarge, kCentre, 1);
    }
}

bool CPosPrinter::PrintWaimaiOrderShouyin(CWaimaiOrder& order, const LayoutSettings& layout) {
    // Every outcome but kPrinted becomes false, so a partial print can't be told from an absent
    // printer here.
    return PrintShouyinJob(order, false, layout).kind == PrintOutcome::Kind::kPrinted;
}

PrintOutcome CPosPrinter::PrintShouyinUsb(CWaimaiOrder& order, bool reprint, const LayoutSettings& layout) {
    PrintOutcome outcome;
    if (!OpenReadyUsb(outcome)) return outcome;
    const int paper = PaperFromGuige(layout.receipt_guige);
    // Stops at the first failed write, so no further copies are laid out for a port that has
    // stopped taking data.
    for (long i = 0; i < layout.receipt_copies && !m_write_failed; ++i) PrintShouyinCopy(order, paper, reprint);
    FinishUsbJob(outcome, "order_no:" + order.order_no);
    return outcome;
}

// Sends bytes that are already laid out; they must hold their own printer commands, since none are
// added here. `what` only names the job in the log.
PrintOutcome CPosPrinter::SendShouyinUsb(const std::string& bytes, const std::string& what) {
    PrintOutcome outcome;
    if (!OpenReadyUsb(outcome)) return outcome;
    WriteData(bytes);
    FinishUsbJob(outcome, what);
    return outcome;
}

// On true the port is open and the caller must end with FinishUsbJob, which closes it. On false
// there is nothing to finish, and the outcome holds the status and reason.
bool CPosPrinter::OpenReadyUsb(PrintOutcome& outcome) {
    m_mode = 1;
    // Clears what an earlier job left behind; FinishUsbJob judges this job by m_write_failed and
    // m_bytes_written.
    ResetWriteState();
    if (!InitShouyin()) {
        LOG_INFO("打开收银打印机端口失败！");
        outcome.status = "absent";
        outcome.reason = "port can't be opened";
        return false;
    }
    const qv::os::UsbPortStatus port = qv::os::ReadUsbPortStatus(m_port.NativeHandle());
    // The order of the tests decides which status is named: a port that reports both no paper and
    // an error is "paper out".
    outcome.status = !port.known          ? "unknown"
                     : port.paper_out     ? "paper out"
                     : port.not_selected ? "offline"
                     : port.error         ? "error"
                                          : "online";
    // A port whose status can't be read is still tried; only a reported problem stops the job
    // before a byte is written.
    if (outcome.status != "online" && outcome.status != "unknown") {
        m_port.Close();
        outcome.kind = PrintOutcome::Kind::kNotReady;
        outcome.reason = outcome.status;
        return false;
    }
    m_usb_error.clear();
    return true;
}

void CPosPrinter::FinishUsbJob(PrintOutcome& outcome, const std::string& what) {
    // Closing hands the job to the printer (and the reader of a stand-in FIFO).
    m_port.Close();
    if (m_write_failed) {
        LOG_INFO("收银打印机写入失败：" << m_usb_error << " " << what);
        // Partial means some bytes went out before the failure, so part of the receipt may already
        // be on paper.
        outcome.partial = m_bytes_written > 0;
        outcome.reason = "write failed";
        return;
    }
    outcome.kind = PrintOutcome::Kind::kPrinted;
}

void CPosPrinter::PrintShouyinCopy(const CWaimaiOrder& order, int paper, bool reprint) {
    // Pickup receipts show the pickup code and leave out the customer's name and address; the
    // phone is printed for both kinds.
    const bool selftake = order.is_selftake == "1";
    InitPrinter();
    PrintReprintMark(order, reprint);
    PrintShouyinHeading(order, paper);
    if (selftake) {
        PrintLine(kSelftakeOrder, kNormal, kCentre, 2);
        PrintLine(kTakeFoodCode + PrintedText(order.take_food_code), kLarge, kCentre, 2);
    } else {
        PrintLine(kWaimaiOrder, kNormal, kCentre, 2);
    }
    PrintLine(kFromType + PrintedText(order.from_type), kNormal, kLeft, 1);
    PrintLine(kOrderNo + PrintedText(order.order_no), kNormal, kLeft, 1);
    if (!selftake) PrintLine(kCustomerName + PrintedText(order.customer_name), kNormal, kLeft, 1);
    PrintLine(kPhone + PrintedText(order.phone), kNormal, kLeft, 1);
    if (!selftake) PrintLine(kAddress + PrintedText(order.address), kNormal, kLeft, 1);
    PrintOrderFields(order);
    PrintLine(kOrderDate + PrintedText(order.order_date), kNormal, kLeft, 1);
    PrintLine((selftake ? kSelftakeDate : kDeliveryDate) + PrintedText(order.delivery_date), kNormal,
              kLeft, 1);
    PrintLine(Rule(paper), kNormal, kLeft, 1);
    PrintLine(ColumnHeader(paper), kNormal, kLeft, 1);
    for (const CWaimaiOrderItem& item : order.order_item) PrintItemLines(item, paper);
    PrintMemo(order);
    PrintLine(Rule(paper), kNormal, kLeft, 1);

    bool fees = false;  // a line of fees or reductions gets a rule under them
    // Each optional line goes through here, so the closing rule appears only when at least one was
    // printed.
    auto fee = [&](const std::string& text) {
        PrintLine(text, kNormal, kLeft, 1);
        fees = true;
    };
    if (order.delivery > 0) fee(kDelivery + TwoDecimals(order.delivery));
    if (order.is_dabao == "1") fee(kDabao + PrintedText(order.dabao_money));
    for (const CWaimaiOrderField& service : order.addservice) {
        fee(PrintedText(service.name) + kColon + TwoDecimals(ReadNumber(service.value)));
    }
    // The discount is in tenths of the price: 8.5 prints as "8.50折", and 10 or more means no
    // reduction and no line.
    if (order.discount < 10) fee(kDiscount + TwoDecimals(order.discount) + kDiscountUnit);
    if (order.is_member_discount == "1") fee(kMemberDiscount + PrintedText(order.member_discount));
    if (order.is_firstcut == "1") fee(kFirstcut + PrintedText(order.firstcut_value));
    // The reduction is the number after the first colon: "30:5" prints 5.00 behind the caption's
    // minus sign. A promotion without a colon prints no line.
    const std::size_t colon = order.promotion.find(':');
    if (colon != std::string::npos) {
        fee(kPromotion + TwoDecimals(ReadNumber(order.promotion.substr(colon + 1))));
    }
    if (order.coupon > 0) fee(kCoupon + TwoDecimals(order.coupon));
    // The value is a text, so it is read as a number first: an empty text or "0.00" prints no
    // line.
    if (ReadNumber(order.goods_coupon_value) > 0.0001) fee(kGoodsCoupon + PrintedText(order.goods_coupon_value));
    if (fees) PrintLine(Rule(paper), kNormal, kLeft, 1);

    // The total is the order's own price, not a sum of the lines above, so changing a line here
    // doesn't change it.
    PrintLine(kTotal + TwoDecimals(order.price), kNormal, kRight, 1);
    PrintLine(kPayType + PrintedText(order.pay_type), kNormal, kRight, 2);
    CutPaper();
}
