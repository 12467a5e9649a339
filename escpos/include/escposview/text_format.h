#pragma once
#include <string>

#include "escposview/document.h"

namespace qv::escposview {

// Renders a decoded job as text, one output line per entry, each ending in
// "\n":
//   [INIT]                   ESC @
//   ----- cut -----          GS V 65 0; any other cut form shows its bytes:
//                            ----- cut <1D 56 00> -----
//   [L][C]#12  张记小馆        a printed line: size mark ([L] large, [W]
//                            double width, [H] double height; none for
//                            normal), then alignment mark ([C] centre,
//                            [R] right; none for left), then the text
//   (empty)                  an empty printed line
//   text[no LF]              content that no line feed printed
// When the size changes inside a line, the new size's mark ([N] for normal)
// stands where it changes. Bytes not printed show in hex: <1B 7A>.
std::string FormatText(const Document& document);

// The mark of a size: "[L]", "[W]", "[H]", or "[N]" for normal.
const char* SizeMark(Size size);

}  // namespace qv::escposview
