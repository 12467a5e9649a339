#pragma once
#include <string_view>

#include "escposview/document.h"

namespace qv::escposview {

// Decodes an ESC/POS byte stream as a GBK receipt printer would print it.
//
// Understood: ESC @ (reset to normal size and left alignment; content not
// yet fed shows as a line not fed, since the printer drops it),
// ESC ! n (single-byte size: 0x10 double height, 0x20 double width),
// FS ! n (double-byte size: 0x04 double width, 0x08 double height),
// FS W n (double-byte quadruple size on/off), ESC a n (0/1/2 or '0'/'1'/'2',
// only at the start of a line, as printers do), LF, GS V m [n] (cut), and GBK
// text (code page 936). Everything else, and any of these with bits or
// arguments that are not emulated, lands in a raw span so nothing is lost.
Document Decode(std::string_view bytes);

}  // namespace qv::escposview
