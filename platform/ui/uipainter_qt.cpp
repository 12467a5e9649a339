/*
 * Turns drawing requests into QPainter calls and keeps what is costly to rebuild. Scaled images
 * and elided texts are cached for the whole process without locks, so painting belongs on the GUI
 * thread; fonts are cached only in one render target. Methods that change the pen, brush or font
 * save and restore the painter around it, while PushClip() leaves its save open for the matching
 * PopClip(). ClearRenderCaches() has to run while the GUI application still exists, because
 * pixmaps depend on it.
 */
#include "platform/ui/uipainter_qt.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>

#include "platform/os/log_hook.h"

QColor ToQColor(DWORD argb) {
    // QColor takes alpha last, while the DWORD has it in the top byte: 0x80FF0000 becomes red 255,
    // green 0, blue 0, alpha 128.
    return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

// QRect takes a width and height instead of the far edges: {10, 20, 110, 50} becomes 100 by 30 at
// (10, 20).
QRect ToQRect(const RECT& rc) { return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top); }

QFont MakeFont(const TFontInfo& info) {
    QFont font(info.sFontName.empty() ? QStringLiteral("WenQuanYi Micro Hei") : QString::fromStdWString(info.sFontName));
    // setPixelSize() needs a positive value, so 0 or less falls back to 13 pixels.
    font.setPixelSize(info.iSize > 0 ? info.iSize : 13);
    font.setBold(info.bBold);
    font.setUnderline(info.bUnderline);
    font.setItalic(info.bItalic);
    return font;
}

namespace {

// Images by resolved path and size; a failed load is remembered (null pixmap)
// and logged once.
QHash<QString, QPixmap>& ImageCache() {
    static QHash<QString, QPixmap> cache;
    return cache;
}

QPixmap LoadImage(const QString& path, const QSize& size) {
    QHash<QString, QPixmap>& cache = ImageCache();
    // The size is part of the key, so one file drawn at two sizes has two entries, such as
    // "/a.png@16x16" and "/a.png@32x32".
    const QString key = path + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
                        QString::number(size.height());
    auto it = cache.find(key);
    if (it != cache.end()) return *it;
    QImageReader reader(path);
    // Where the format allows it, the reader scales while decoding, which keeps vector images
    // sharp and spares decoding at full size.
    if (reader.supportsOption(QImageIOHandler::ScaledSize) && size.isValid()) {
        reader.setScaledSize(size);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        QV_PLATFORM_LOG("skin image " << path.toStdString() << " could not be loaded: "
                               << reader.errorString().toStdString());
    } else if (size.isValid() && image.size() != size) {
        // For the other formats the decoded image is stretched to exactly the requested size; the
        // aspect ratio is not kept in either case.
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    cache.insert(key, pixmap);
    return pixmap;
}

// Elided forms of the texts drawn, by font, width and text: a page draws the
// same labels at every paint, and eliding lays a text out each time.
constexpr int kMaxElidedTexts = 4096;

QHash<QString, QString>& ElidedCache() {
    static QHash<QString, QString> cache;
    return cache;
}

// fontKey has to describe the font of metrics, as the cached result is reused for it without
// measuring again.
QString Elided(const QString& text, const QFontMetrics& metrics, const QString& fontKey, int width) {
    QHash<QString, QString>& cache = ElidedCache();
    QString key = fontKey;
    // The separator keeps the parts of the key apart: without it, width 1 with text "23" and width
    // 12 with text "3" would share an entry.
    key += QLatin1Char('\x1f');
    key += QString::number(width);
    key += QLatin1Char('\x1f');
    key += text;
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    // A full cache is emptied as a whole instead of tracking which texts are old; the next paint
    // refills it with the labels still shown.
    if (cache.size() >= kMaxElidedTexts) cache.clear();
    const QString elided = metrics.elidedText(text, Qt::ElideRight, width);
    cache.insert(key, elided);
    return elided;
}

}  // namespace

void ClearRenderCaches() {
    ImageCache().clear();
    ElidedCache().clear();
}

namespace {

struct QtBitmap : IBitmapUI {
    QImage image;
    SIZE GetSize() const override { return SIZE{image.width(), image.height()}; }
};

}  // namespace

// Returns null when the bytes are empty or in no format Qt can read. A QImage is used because,
// unlike a pixmap, it needs no GUI application.
std::shared_ptr<const IBitmapUI> DecodeQtBitmap(const std::string& bytes) {
    auto bitmap = std::make_shared<QtBitmap>();
    bitmap->image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    if (bitmap->image.isNull()) return nullptr;
    return bitmap;
}

CQtRenderTarget::Font::Font(const QFont& f) : font(f), metrics(f), key(f.key()) {}

// The reference stays valid while more fonts are added, because a std::map does not move its
// elements. Every field MakeFont() reads must be in the key, or different fonts would share an
// entry.
const CQtRenderTarget::Font& CQtRenderTarget::FontOf(const TFontInfo& info) {
    FontKey key(info.sFontName, info.iSize, info.bBold, info.bUnderline, info.bItalic);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) it = m_fonts.emplace(std::move(key), Font(MakeFont(info))).first;
    return it->second;
}

CQtRenderTarget::CQtRenderTarget(QPainter& painter) : m_painter(painter) {
    // These hints are set on the caller's painter and stay on after this object is gone.
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void CQtRenderTarget::FillRect(const RECT& rc, DWORD color, SIZE round) {
    QRectF r = ToQRect(rc);
    if (round.cx > 0 || round.cy > 0) {
        QPainterPath path;
        // round holds the full width and height of the corner ellipse, while Qt wants radii: 8
        // gives a radius of 4.
        path.addRoundedRect(r, round.cx / 2.0, round.cy / 2.0);
        m_painter.fillPath(path, ToQColor(color));
    } else {
        m_painter.fillRect(r, ToQColor(color));
    }
}

void CQtRenderTarget::FillRectExcept(const RECT& rc, DWORD color, const std::vector<RECT>& holes) {
    QRegion region(ToQRect(rc));
    for (const RECT& hole : holes) region -= ToQRect(hole);
    const QColor fill = ToQColor(color);
    // A region is made of rectangles that do not overlap, so a translucent colour is blended once
    // per pixel even when holes overlap each other.
    for (const QRect& r : region) m_painter.fillRect(r, fill);
}

void CQtRenderTarget::DrawBorder(const RECT& rc, DWORD color, int size, SIZE round) {
    QPen pen(ToQColor(color));
    pen.setWidth(size);
    m_painter.save();
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    const qreal half = size / 2.0;
    // Qt centres the stroke on the path, so the path moves in by half the pen: with size 2 and
    // edges at 0 and 100 it runs from 1 to 99, and the border stays inside rc.
    QRectF r = QRectF(ToQRect(rc)).adjusted(half, half, -half, -half);
    if (round.cx > 0 || round.cy > 0) {
        m_painter.drawRoundedRect(r, round.cx / 2.0, round.cy / 2.0);
    } else {
        m_painter.drawRect(r);
    }
    m_painter.restore();
}

void CQtRenderTarget::DrawText(const RECT& rc, const std::wstring& text, DWORD color, const TFontInfo& info,
                               UINT style) {
    const Font& font = FontOf(info);
    int flags = 0;
    // DT_LEFT and DT_TOP are 0 and cannot be tested as bits, so they are the last branches.
    // DT_CENTER wins over DT_RIGHT, and DT_VCENTER over DT_BOTTOM.
    if (style & DT_CENTER) {
        flags |= Qt::AlignHCenter;
    } else if (style & DT_RIGHT) {
        flags |= Qt::AlignRight;
    } else {
        flags |= Qt::AlignLeft;
    }
    if (style & DT_VCENTER) {
        flags |= Qt::AlignVCenter;
    } else if (style & DT_BOTTOM) {
        flags |= Qt::AlignBottom;
    } else {
        flags |= Qt::AlignTop;
    }
    QString qtext = QString::fromStdWString(text);
    const QRect r = ToQRect(rc);
    // Word wrapping takes precedence over the ellipsis: wrapped text is never shortened.
    if (style & DT_WORDBREAK) {
        flags |= Qt::TextWordWrap;
    } else if (style & DT_END_ELLIPSIS) {
        qtext = Elided(qtext, font.metrics, font.key, r.width());
    }
    m_painter.save();
    m_painter.setFont(font.font);
    m_painter.setPen(ToQColor(color));
    m_painter.drawText(r, flags, qtext);
    m_painter.restore();
}

bool CQtRenderTarget::DrawImageFile(const RECT& rc, const std::wstring& path) {
    const QRect target = ToQRect(rc);
    const qreal ratio = m_painter.device() ? m_painter.device()->devicePixelRatioF() : 1.0;
    // Loaded in device pixels and drawn into the logical rectangle, so it stays sharp on scaled
    // screens: 20 by 10 at ratio 1.5 loads 30 by 15.
    QPixmap pixmap = LoadImage(QString::fromStdWString(path), target.size() * ratio);
    // Lets the caller fall back to another way of drawing.
    if (pixmap.isNull()) return false;
    m_painter.drawPixmap(target, pixmap);
    return true;
}

void CQtRenderTarget::DrawBitmap(POINT at, const IBitmapUI& bitmap) {
    // A bitmap from another decoder is skipped without an error; a matching one is drawn in its
    // own size.
    if (const auto* qt = dynamic_cast<const QtBitmap*>(&bitmap)) m_painter.drawImage(QPoint(at.x, at.y), qt->image);
}

void CQtRenderTarget::PushClip(const RECT& rc) {
    m_painter.save();
    // Intersecting means a nested clip can only narrow the outer one, never reach beyond it.
    m_painter.setClipRect(ToQRect(rc), Qt::IntersectClip);
}

// Brings back the whole painter state from the matching PushClip(), not just the clip, so the
// calls must be strictly paired.
void CQtRenderTarget::PopClip() { m_painter.restore(); }

void CQtRenderTarget::DrawCheckBox(const RECT& box, bool checked, bool hot, DWORD accent) {
    // Half a pixel inwards puts the one-pixel outline on pixel centres, so it is not smeared over
    // two rows: edges 0 and 16 become 0.5 and 15.5.
    QRectF r = QRectF(ToQRect(box)).adjusted(0.5, 0.5, -0.5, -0.5);
    m_painter.save();
    if (checked) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(ToQColor(accent));
        m_painter.drawRoundedRect(r, 3, 3);
        QPen pen(Qt::white);
        pen.setWidthF(2.0);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        m_painter.setPen(pen);
        const qreal w = r.width();
        const qreal h = r.height();
        QPainterPath tick;
        // The tick's points are fractions of the box, so it scales along: in a box of 16, 15 wide
        // after the inset, it starts at x = 0.5 + 15 * 0.22 = 3.8.
        tick.moveTo(r.left() + w * 0.22, r.top() + h * 0.52);
        tick.lineTo(r.left() + w * 0.43, r.top() + h * 0.72);
        tick.lineTo(r.left() + w * 0.78, r.top() + h * 0.30);
        // The brush still holds the accent colour, and drawPath() would fill the open tick with
        // it.
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPath(tick);
    } else {
        m_painter.setPen(QPen(hot ? ToQColor(accent) : QColor(0xB8, 0xBE, 0xC8), 1.0));
        m_painter.setBrush(Qt::white);
        m_painter.drawRoundedRect(r, 3, 3);
    }
    m_painter.restore();
}

void CQtRenderTarget::DrawDropArrow(const RECT& rc, DWORD color) {
    // The arrow is 10 wide and 5 high whatever the size of rc, which only gives its centre.
    const qreal cx = (rc.left + rc.right) / 2.0;
    const qreal cy = (rc.top + rc.bottom) / 2.0;
    QPainterPath arrow;
    arrow.moveTo(cx - 5, cy - 2.5);
    arrow.lineTo(cx, cy + 2.5);
    arrow.lineTo(cx + 5, cy - 2.5);
    m_painter.save();
    QPen pen(ToQColor(color));
    pen.setWidthF(1.6);
    pen.setCapStyle(Qt::RoundCap);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPath(arrow);
    m_painter.restore();
}
