/*
 * Renders receipts and kitchen tickets into memory instead of sending them to a printer. Each
 * method sets m_mode to 3 and empties m_preview, runs the normal layout code, and hands back the
 * bytes gathered there. m_mode stays at 3 afterwards.
 */
#include <string>
#include <utility>

#include "api/cwaimaiorder.h"
#include "print/layout/cposprinter.h"
#include "print/layout/cposprinter_columns.h"

using namespace posprinter;

std::string CPosPrinter::PreviewShouyin(const CWaimaiOrder& order, const LayoutSettings& layout) {
    return RenderShouyin(order, false, layout);
}

std::string CPosPrinter::RenderShouyin(const CWaimaiOrder& order, bool reprint, const LayoutSettings& layout) {
    m_mode = 3;
    m_preview.clear();
    const int paper = PaperFromGuige(layout.receipt_guige);
    // A copy count of zero or less leaves the result empty.
    for (long i = 0; i < layout.receipt_copies; ++i) PrintShouyinCopy(order, paper, reprint);
    return TakeMemory();
}

std::string CPosPrinter::TakeMemory() {
    std::string bytes;
    // The swap surely leaves m_preview empty, which a plain move of a string doesn't promise.
    bytes.swap(m_preview);
    return bytes;
}

std::string CPosPrinter::PreviewChufang(const ChufangPrinter& printer, const CWaimaiOrder& order,
                                        const LayoutSettings& layout) {
    m_mode = 3;
    m_preview.clear();
    PrintChufangTickets(printer, order, false, layout);
    return std::move(m_preview);
}

std::string CPosPrinter::RenderChufangMoved(const ChufangPrinter& origin, const CWaimaiOrder& order, bool reprint,
                                            const ChufangMove& move, const LayoutSettings& layout) {
    m_mode = 3;
    m_preview.clear();
    // `origin` picks the dishes and the split; `move` sets the paper and adds the moved-from line.
    PrintChufangTickets(origin, order, reprint, layout, &move);
    return TakeMemory();
}
