#pragma once
#include <string>
#include <string_view>

namespace qv::escposview {

// Bytes as "<1B 7A>": how the decoder shows what it does not print.
std::string HexMark(std::string_view bytes);

}  // namespace qv::escposview
