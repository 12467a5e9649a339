#include <string>
#include <utility>

#include "api/cwaimaiorder.h"
#include "base/params.h"
#include "print/layout/cposprinter.h"
#include "print/layout/cposprinter_columns.h"

using namespace posprinter;

std::string CPosPrinter::PreviewShouyin(const CWaimaiOrder& order) { return RenderShouyin(order, false); }

std::string CPosPrinter::RenderShouyin(const CWaimaiOrder& order, bool reprint) {
    m_mode = 3;
    m_preview.clear();
    const int paper = PaperFromGuige(GetParam("setting_printer_guige"));
    const long copies = ReadInteger(GetParam("setting_printer_lianshu"));
    for (long i = 0; i < copies; ++i) PrintShouyinCopy(order, paper, reprint);
    return TakeMemory();
}

std::string CPosPrinter::TakeMemory() {
    std::string bytes;
    bytes.swap(m_preview);
    return bytes;
}

std::string CPosPrinter::PreviewChufang(const ChufangPrinter& printer, const CWaimaiOrder& order) {
    m_mode = 3;
    m_preview.clear();
    PrintChufangTickets(printer, order, false);
    return std::move(m_preview);
}
