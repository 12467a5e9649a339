#pragma once
#include <string>

#include "escposview/document.h"
#include "escposview/receipt_layout.h"

namespace qv::escposview {

// The receipt image of a decoded job as PNG bytes, for callers that must not
// see Qt; empty when encoding fails.
std::string RenderReceiptPng(const Document& document, Paper paper);

}  // namespace qv::escposview
