#include <locale.h>

#include <cstdio>
#include <string>

#include "helper/cdovatrekstring.h"

namespace {

// The "C" locale, so that the decimal separator stays a point whatever
// locale the UI toolkit has switched the process to.
locale_t ClassicLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

std::string CDovatrekString::DoubleToString(double value, int digits) {
    if (digits < 0) digits = 0;
    const std::string format = "%." + std::to_string(digits) + "f";
    const locale_t previous = uselocale(ClassicLocale());
    std::string out;
    const int length = std::snprintf(nullptr, 0, format.c_str(), value);
    if (length > 0) {
        out.resize(static_cast<std::size_t>(length) + 1);
        std::snprintf(&out[0], out.size(), format.c_str(), value);
        out.resize(static_cast<std::size_t>(length));
    }
    uselocale(previous);
    return out;
}
