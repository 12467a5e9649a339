/*
 * Wraps one iconv descriptor, opened by the constructor, reused by each conversion and closed by
 * the destructor. Conversion changes the descriptor's state, so one converter must not be used by
 * two threads at once.
 */
#include "gbk_converter.h"

#include <stdexcept>

namespace qv::escposview {
namespace {
// glibc names Windows code page 936 "CP936"; it maps 0x80 to U+20AC.
constexpr char kCodePage936[] = "CP936";
const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
}  // namespace

GbkConverter::GbkConverter() : cd_(iconv_open("UTF-8", kCodePage936)) {
    if (cd_ == kInvalid) throw std::runtime_error("iconv has no CP936 converter");
}

GbkConverter::~GbkConverter() { iconv_close(cd_); }

std::optional<std::string> GbkConverter::ToUtf8(std::string_view gbk) {
    // Returns the descriptor to its initial state, so a failed earlier call cannot affect this
    // one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(gbk.size() * 3 + 4, '\0');
    char* in_ptr = const_cast<char*>(gbk.data());
    size_t in_left = gbk.size();
    char* out_ptr = out.data();
    size_t out_left = out.size();
    // Fails on an invalid or incomplete sequence.
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) || in_left != 0) {
        return std::nullopt;
    }
    // Drops the unused tail: for the one byte 0x80 the buffer has 7 bytes and the euro sign fills
    // 3.
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace qv::escposview
