// The item columns of the receipt on arbitrary GBK bytes, on both papers: the
// dish name wrapped into its column and the price, quantity and amount texts.
#include "fuzz_support.h"
#include "print/layout/cposprinter.h"
#include "print/layout/cposprinter_columns.h"

namespace {

// Each line exactly the name column wide, and the name's bytes all there, in
// order, with only spaces added.
void CheckWrapped(const std::string& name, int paper) {
    const std::size_t width = paper == posprinter::kPaper58 ? 15 : 28;
    const std::vector<std::string> lines = CPosPrinter::WrapName(name, paper);
    FUZZ_CHECK(!lines.empty());
    std::size_t next = 0;
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.size() == width);
        for (char c : line) {
            if (next < name.size() && c == name[next]) {
                ++next;
            } else {
                FUZZ_CHECK(c == ' ');
            }
        }
    }
    FUZZ_CHECK(next == name.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = FuzzText(data, size);
    for (int paper : {posprinter::kPaper58, posprinter::kPaper80}) {
        CheckWrapped(bytes, paper);
        // As the receipt does it: the order's UTF-8 name converted first.
        CheckWrapped(posprinter::PrintedText(bytes), paper);

        // Prices and counts are read as numbers from outside texts; run for the sanitizers.
        CPosPrinter::PadPrice(bytes, paper);
        CPosPrinter::PadQuantity(bytes, paper);
        CPosPrinter::PadAmount(bytes, paper);
    }
    return 0;
}
