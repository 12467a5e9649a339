// Text conversions between UTF-8, wide text and GBK on arbitrary bytes, taken
// both as UTF-8 (order texts) and as GBK (printer and legacy texts).
#include "fuzz_support.h"
#include "helper/cdovatrekstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = FuzzText(data, size);

    // Valid UTF-8 goes to wide text and back unchanged; anything else yields "".
    const std::wstring wide = CDovatrekString::Utf8ToUnicode(bytes);
    if (!wide.empty()) FUZZ_CHECK(CDovatrekString::UnicodeToUtf8(wide) == bytes);

    // Where the exact GBK conversion succeeds, the lossy one agrees with it;
    // the lossy one never drops the whole text.
    const std::string gbk = CDovatrekString::Utf8ToAnsi(bytes);
    const std::string lossy = CDovatrekString::Utf8ToAnsiLossy(bytes);
    if (!gbk.empty()) FUZZ_CHECK(lossy == gbk);
    if (!bytes.empty()) FUZZ_CHECK(!lossy.empty());

    // GBK text read back is made of code points that UTF-8 can carry.
    const std::wstring from_gbk = CDovatrekString::AnsiToUnicode(bytes);
    if (!from_gbk.empty()) FUZZ_CHECK(!CDovatrekString::UnicodeToUtf8(from_gbk).empty());
    return 0;
}
