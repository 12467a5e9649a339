// Text conversions between UTF-8, wide text and GBK on arbitrary bytes, taken
// both as UTF-8 (order texts) and as GBK (printer and legacy texts), and the
// gate every printed text passes.
#include "fuzz_support.h"
#include "helper/cdovatrekstring.h"
#include "print/layout/cposprinter_columns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = FuzzText(data, size);

    // Valid UTF-8 goes to wide text and back unchanged; anything else yields "".
    const std::wstring wide = CDovatrekString::Utf8ToUnicode(bytes);
    if (!wide.empty()) FUZZ_CHECK(CDovatrekString::UnicodeToUtf8(wide) == bytes);

    // Where the exact GBK conversion succeeds, the lossy one agrees with it;
    // every character leaves a mark in the lossy one (a "?" where GBK has no
    // form, invisible characters included), so it never drops the whole text.
    const std::string gbk = CDovatrekString::Utf8ToAnsi(bytes);
    const std::string lossy = CDovatrekString::Utf8ToAnsiLossy(bytes);
    if (!gbk.empty()) FUZZ_CHECK(lossy == gbk);
    if (!bytes.empty()) FUZZ_CHECK(!lossy.empty());

    // The printer's gate: no control byte and no DEL reaches the paper, and
    // only a text made of nothing but control characters prints as nothing.
    const std::string printed = posprinter::PrintedText(bytes);
    bool only_controls = true;
    for (unsigned char c : bytes) only_controls = only_controls && (c < 0x20 || c == 0x7F) && c != '\t';
    for (unsigned char c : printed) FUZZ_CHECK(c >= 0x20 && c != 0x7F);
    FUZZ_CHECK(printed.empty() == only_controls);

    // GBK text read back is made of code points that UTF-8 can carry.
    const std::wstring from_gbk = CDovatrekString::AnsiToUnicode(bytes);
    if (!from_gbk.empty()) FUZZ_CHECK(!CDovatrekString::UnicodeToUtf8(from_gbk).empty());
    return 0;
}
