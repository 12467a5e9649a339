#pragma once
#include <QImage>
#include <string>

#include "escposview/document.h"
#include "escposview/receipt_layout.h"

namespace qv::escposview {

// Draws a decoded job as the printed paper: 384 dots wide for 58 mm, 576 for
// 80 mm, 24-dot characters in "WenQuanYi Micro Hei", a dashed line at each
// cut. Lines never fed are grey; bytes not printed show in red hex. Needs a
// QGuiApplication (the offscreen platform will do).
QImage RenderReceipt(const Document& document, Paper paper);

// RenderReceipt saved as PNG; false when the file cannot be written.
bool SaveReceiptPng(const Document& document, Paper paper, const std::string& path);

}  // namespace qv::escposview
