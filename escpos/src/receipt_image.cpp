/*
 * Paints the rows that the layout step produces onto a white image, then hands it back or encodes
 * it as PNG to a file or to memory. Heights are summed first to size the image, and the same
 * RowHeight then moves the drawing position down, so the two passes must agree. Columns become
 * dots only here.
 */
#include "escposview/receipt_image.h"
#include "escposview/receipt_png.h"

#include <QBuffer>

#include <QFont>
#include <QPainter>
#include <QPen>

namespace qv::escposview {
namespace {

constexpr int kGlyphHeight = 24;
constexpr int kLineGap = 6;
constexpr int kCutHeight = 24;
constexpr int kMargin = 12;
constexpr int kFontPixels = 22;

int RowHeight(const Row& row) {
    if (row.cut) return kCutHeight;
    // A normal row takes 24 + 6 = 30 dots, a row with a double-height character 48 + 6 = 54.
    return (row.Tall() ? 2 : 1) * kGlyphHeight + kLineGap;
}

// Characters of one row share its baseline, as on paper.
void DrawGlyph(QPainter& painter, const Glyph& glyph, int baseline, bool fed) {
    const bool wide = glyph.size == Size::kDoubleWidth || glyph.size == Size::kLarge;
    const bool tall = glyph.size == Size::kDoubleHeight || glyph.size == Size::kLarge;
    // Measured up from the baseline: in a tall row a normal character starts 24 dots below the
    // row's top, beside the lower half of its tall neighbours.
    const int top = baseline - (tall ? 2 : 1) * kGlyphHeight;
    // Undoes the doubling that the scale below applies again: a double-width GBK character has 4
    // columns, is laid out in 2 (24 dots) and is drawn 48 dots wide.
    const int base_columns = glyph.columns / (wide ? 2 : 1);
    QColor colour = fed ? Qt::black : Qt::gray;
    if (!glyph.printed) colour = Qt::red;
    painter.save();
    painter.setPen(colour);
    // Moving before scaling keeps the position in paper dots; the other way round, the offset
    // would be doubled too.
    painter.translate(glyph.column * kDotsPerColumn, top);
    painter.scale(wide ? 2 : 1, tall ? 2 : 1);
    painter.drawText(QRectF(0, 0, base_columns * kDotsPerColumn, kGlyphHeight), Qt::AlignCenter,
                     QString::fromStdString(glyph.text));
    painter.restore();
}

void DrawCut(QPainter& painter, int top, int width) {
    QPen pen(Qt::black);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawLine(0, top + kCutHeight / 2, width, top + kCutHeight / 2);
}

}  // namespace

QImage RenderReceipt(const Document& document, Paper paper) {
    const std::vector<Row> rows = LayoutReceipt(document, paper);
    const int width = PaperColumns(paper) * kDotsPerColumn;
    // The margins alone give a document without rows an image 24 dots high.
    int height = 2 * kMargin;
    for (const Row& row : rows) height += RowHeight(row);

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font("WenQuanYi Micro Hei");
    font.setPixelSize(kFontPixels);
    painter.setFont(font);
    int top = kMargin;
    for (const Row& row : rows) {
        if (row.cut) {
            DrawCut(painter, top, width);
        } else {
            const int baseline = top + (row.Tall() ? 2 : 1) * kGlyphHeight;
            for (const Glyph& glyph : row.glyphs) DrawGlyph(painter, glyph, baseline, row.fed);
        }
        top += RowHeight(row);
    }
    return image;
}

bool SaveReceiptPng(const Document& document, Paper paper, const std::string& path) {
    return RenderReceipt(document, paper).save(QString::fromStdString(path), "PNG");
}

std::string RenderReceiptPng(const Document& document, Paper paper) {
    // The buffer writes into this array, so it must outlive the buffer.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!RenderReceipt(document, paper).save(&buffer, "PNG")) return {};
    return bytes.toStdString();
}

}  // namespace qv::escposview
