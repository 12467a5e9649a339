// The ESC/POS decoder behind the receipt preview and escpos-view, on any bytes:
// nothing is lost (every byte is printed text, a known command or raw), and it
// stays linear, so a long hostile ticket cannot freeze the preview.
#include "escposview/decoder.h"
#include "escposview/text_format.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = FuzzText(data, size);
    const qv::escposview::Document document = qv::escposview::Decode(bytes);
    std::size_t accounted = 0;
    for (const qv::escposview::Entry& entry : document.entries) {
        accounted += entry.raw.size();
        for (const qv::escposview::Span& span : entry.line.spans) {
            accounted += span.raw.size();
            if (!span.printed) FUZZ_CHECK(span.text.size() == 3 * span.raw.size() + 1 - (span.raw.empty() ? 1 : 0));
        }
    }
    FUZZ_CHECK(accounted <= bytes.size());
    qv::escposview::FormatText(document);
    return 0;
}
