/*
 * Judges an order by its status text alone: which states let it print, and what short one-line
 * note stands in the history for one that does not.
 */
#include "print/engine/orderstatusgate.h"

#include "helper/utf8codec.h"
#include "print/journal/printjobstore.h"

namespace {

// The vendor's text goes into the journal and on screen: short, and without
// anything that could break a line.
constexpr std::size_t kLongestState = 16;

}  // namespace

bool StatusWaitsForShop(const std::string& order_status) { return order_status == "未处理"; }

bool PushedOrderPrints(const std::string& order_status, bool confirmed_here) {
    return StatusWaitsForShop(order_status) || confirmed_here;
}

std::string StatusNotForPrintNote(const std::string& order_status) {
    std::string state;
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < order_status.size()) {
        char32_t c = 0;
        if (!DecodeUtf8At(order_status, pos, c)) {
            ++pos;
            continue;
        }
        // Control characters, line and paragraph separators and the marks that reorder text are
        // dropped before they count.
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029 || (c >= 0x202a && c <= 0x202e) ||
            (c >= 0x2066 && c <= 0x2069)) {
            continue;
        }
        // The seventeenth kept character brings the ellipsis and ends the loop; a state of exactly
        // 16 stays whole.
        if (++count > kLongestState) {
            state += "…";
            break;
        }
        AppendUtf8(c, state);
    }
    return std::string(kFailStatusNotForPrint) + (state.empty() ? "（空）" : state);
}
