// The kitchen printers the settings list, each with its own tickets.
#include <vector>

#include "base/params.h"
#include "print/layout/cposprinter.h"

void CPosPrinter::PrintWaimaiOrderChufang(CWaimaiOrder& order, const LayoutSettings& layout) {
    const std::vector<ChufangPrinter> printers = GetChufangPrinterList();
    for (const ChufangPrinter& printer : printers) PrintChufangJob(printer, order, false, layout);
}
