#pragma once
#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace qv::escposview {

// GBK as Windows code page 936 (0x80 is the euro sign) to UTF-8, by name
// rather than through the locale, so the result never depends on it.
class GbkConverter {
public:
    GbkConverter();
    ~GbkConverter();
    GbkConverter(const GbkConverter&) = delete;
    GbkConverter& operator=(const GbkConverter&) = delete;

    // Nothing when the bytes are not one complete, mapped GBK text.
    std::optional<std::string> ToUtf8(std::string_view gbk);

private:
    iconv_t cd_;
};

}  // namespace qv::escposview
