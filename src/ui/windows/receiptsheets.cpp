/*
 * Makes the sheets of an order's preview and renders them. MakeReceiptSheets takes the bytes from
 * the printer class's preview calls and notes the paper of each; the text and PNG functions decode
 * those bytes anew at each call.
 */
#include "ui/windows/receiptsheets.h"

#include <utility>

#include "escposview/decoder.h"
#include "escposview/receipt_png.h"
#include "escposview/text_format.h"
#include "helper/cdovatrekstring.h"
#include "base/params.h"
#include "print/layout/cposprinter.h"
#include "print/layout/cposprinter_columns.h"

namespace {

qv::escposview::Paper PaperOf(const std::string& guige) {
    // 1 means 58 mm; every other result counts as 80 mm.
    return posprinter::PaperFromGuige(guige) == 1 ? qv::escposview::Paper::k58mm
                                                  : qv::escposview::Paper::k80mm;
}

}  // namespace

std::vector<ReceiptSheet> MakeReceiptSheets(const CWaimaiOrder& order) {
    std::vector<ReceiptSheet> sheets;
    // Read once, so all sheets of one preview share the same settings.
    const LayoutSettings layout = ReadLayoutSettings();
    ReceiptSheet receipt;
    receipt.caption = L"收银小票";
    receipt.bytes = CPosPrinter().PreviewShouyin(order, layout);
    receipt.paper = PaperOf(layout.receipt_guige);
    sheets.push_back(std::move(receipt));
    for (const ChufangPrinter& printer : GetChufangPrinterList()) {
        ReceiptSheet ticket;
        // A printer without a name is captioned with its ip.
        ticket.caption = CDovatrekString::Utf8ToUnicode(printer.name.empty() ? printer.ip : printer.name);
        ticket.bytes = CPosPrinter().PreviewChufang(printer, order, layout);
        // Each kitchen printer has its own paper; the receipt's comes from the layout settings.
        ticket.paper = PaperOf(printer.guige);
        sheets.push_back(std::move(ticket));
    }
    return sheets;
}

std::string ReceiptSheetText(const ReceiptSheet& sheet) {
    return qv::escposview::FormatText(qv::escposview::Decode(sheet.bytes));
}

std::string ReceiptSheetPng(const ReceiptSheet& sheet) {
    // Only the picture needs the paper; the text form is made from the decoded bytes alone.
    return qv::escposview::RenderReceiptPng(qv::escposview::Decode(sheet.bytes), sheet.paper);
}
