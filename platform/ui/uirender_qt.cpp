/*
 * Draws the toolkit's primitives with QPainter, converting RECTs and ARGB colours on the way. A
 * context works on the caller's painter and keeps the fonts it has built by id, while images and
 * shortened texts sit in process-wide caches shared by all contexts. Methods that change the pen,
 * brush or font save and restore the painter, so one primitive does not affect the next.
 */
#include "platform/ui/uirender_qt.h"

#include <QFontMetrics>
#include <QHash>
#include <QImageReader>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>

#include "platform/os/log_hook.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uiattr.h"
#include "platform/ui/uimanager.h"

// Alpha is the top byte here but QColor's last argument: 0xFF2D8CF0 becomes red 45, green 140,
// blue 240, alpha 255.
QColor ToQColor(DWORD argb) {
    return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

// Built from width and height because QRect's own right() is left + width - 1; passing the corners
// would add a pixel each way.
QRect ToQRect(const RECT& rc) { return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top); }

QFont MakeFont(const TFontInfo& info) {
    QFont font(info.sFontName.empty() ? QStringLiteral("WenQuanYi Micro Hei") : uiapp::ToQ(info.sFontName));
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
    // The size is part of the key, so one file drawn at 16x16 and at 32x32 has two entries.
    const QString key = path + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
                        QString::number(size.height());
    auto it = cache.find(key);
    if (it != cache.end()) return *it;
    QImageReader reader(path);
    // Formats that can scale while decoding, such as SVG, are rendered at the wanted size and stay
    // sharp. Others are stretched after reading, without keeping their proportions.
    if (reader.supportsOption(QImageIOHandler::ScaledSize) && size.isValid()) {
        reader.setScaledSize(size);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        QV_PLATFORM_LOG("skin image " << path.toStdString() << " could not be loaded: "
                               << reader.errorString().toStdString());
    } else if (size.isValid() && image.size() != size) {
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    cache.insert(key, pixmap);
    return pixmap;
}

// Accepts a bare file name or an attribute list with "file" and "dest". Any '=' selects the list
// form, so a bare name must not contain one. Without "dest" the caller uses its whole rectangle.
void ParseImage(const std::wstring& image, std::wstring* file, RECT* dest, bool* hasDest) {
    *hasDest = false;
    if (image.find(L'=') == std::wstring::npos) {
        *file = image;
        return;
    }
    uiattr::ForEachAttribute(image, [&](const std::wstring& name, const std::wstring& value) {
        if (name == L"file") *file = value;
        if (name == L"dest") {
            *dest = uiattr::ParseRect(value);
            *hasDest = true;
        }
    });
}

// Elided forms of the texts drawn, by font, width and text: a page draws the
// same labels at every paint, and eliding lays a text out each time.
constexpr int kMaxElidedTexts = 4096;

QHash<QString, QString>& ElidedCache() {
    static QHash<QString, QString> cache;
    return cache;
}

// The separators keep width and text apart: without them width 1 with text "23" and width 12 with
// text "3" would share a key.
QString Elided(const QString& text, const QFontMetrics& metrics, const QString& fontKey, int width) {
    QHash<QString, QString>& cache = ElidedCache();
    QString key = fontKey;
    key += QLatin1Char('\x1f');
    key += QString::number(width);
    key += QLatin1Char('\x1f');
    key += text;
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    // A full cache is dropped whole instead of tracking use; labels still on screen come back at
    // their next paint.
    if (cache.size() >= kMaxElidedTexts) cache.clear();
    const QString elided = metrics.elidedText(text, Qt::ElideRight, width);
    cache.insert(key, elided);
    return elided;
}

}  // namespace

// Also forgets failed loads, so those images are tried, and logged, again. The caches are statics
// that last until process exit, whereas pixmaps need the GUI application, so they have to be
// cleared before it goes.
void ClearRenderCaches() {
    ImageCache().clear();
    ElidedCache().clear();
}

CRenderContext::Font::Font(const QFont& f) : font(f), metrics(f), key(f.key()) {}

// Builds the font, its metrics and its cache key once per id; a later change to the manager's font
// is not seen by this context.
const CRenderContext::Font& CRenderContext::FontOf(int fontId) {
    auto it = m_fonts.find(fontId);
    if (it == m_fonts.end()) {
        const QFont font = m_pManager ? MakeFont(m_pManager->GetFontInfo(fontId)) : MakeFont(TFontInfo{});
        it = m_fonts.emplace(fontId, Font(font)).first;
    }
    return it->second;
}

CRenderContext::CRenderContext(QPainter& painter, CPaintManagerUI* pManager)
    : m_painter(painter), m_pManager(pManager) {
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void CRenderContext::FillRect(const RECT& rc, DWORD color, SIZE round) {
    // Zero alpha paints nothing, which lets colour 0 stand for "no colour".
    if ((color >> 24) == 0) return;
    QRectF r = ToQRect(rc);
    if (round.cx > 0 || round.cy > 0) {
        QPainterPath path;
        // round holds the full width and height of the corner ellipse, as in Win32, while Qt takes
        // radii: 8 gives a radius of 4.
        path.addRoundedRect(r, round.cx / 2.0, round.cy / 2.0);
        m_painter.fillPath(path, ToQColor(color));
    } else {
        m_painter.fillRect(r, ToQColor(color));
    }
}

void CRenderContext::FillRectExcept(const RECT& rc, DWORD color, const std::vector<RECT>& holes) {
    QRegion region(ToQRect(rc));
    // The region splits into rectangles that do not overlap, so a translucent colour is blended
    // only once per pixel. A hole in the middle leaves four pieces.
    for (const RECT& hole : holes) region -= ToQRect(hole);
    const QColor fill = ToQColor(color);
    for (const QRect& r : region) m_painter.fillRect(r, fill);
}

void CRenderContext::DrawBorder(const RECT& rc, DWORD color, int size, SIZE round) {
    if (size <= 0 || (color >> 24) == 0) return;
    QPen pen(ToQColor(color));
    pen.setWidth(size);
    m_painter.save();
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    const qreal half = size / 2.0;
    // A pen is centred on its path, so the path moves in by half the width to keep the border
    // inside rc. Size 2 on 0 to 100 runs along 1 and 99, covering 0 to 2 and 98 to 100.
    QRectF r = QRectF(ToQRect(rc)).adjusted(half, half, -half, -half);
    if (round.cx > 0 || round.cy > 0) {
        m_painter.drawRoundedRect(r, round.cx / 2.0, round.cy / 2.0);
    } else {
        m_painter.drawRect(r);
    }
    m_painter.restore();
}

void CRenderContext::DrawText(const RECT& rc, const std::wstring& text, DWORD color, int fontId,
                              UINT style) {
    if (text.empty() || (color >> 24) == 0 || rc.right <= rc.left) return;
    const Font& font = FontOf(fontId);
    int flags = 0;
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
    QString qtext = uiapp::ToQ(text);
    const QRect r = ToQRect(rc);
    // Wrapping wins over the ellipsis, since eliding shortens the text to a single line's width.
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

bool CRenderContext::DrawImage(const RECT& rc, const std::wstring& image) {
    if (image.empty()) return false;
    std::wstring file;
    RECT dest{0, 0, 0, 0};
    bool hasDest = false;
    ParseImage(image, &file, &dest, &hasDest);
    QRect target = ToQRect(rc);
    if (hasDest) {
        // dest is relative to rc's corner: with rc.left 100, a dest from 4 to 20 lands at x 104,
        // 16 wide. It is not clipped to rc.
        target = QRect(rc.left + dest.left, rc.top + dest.top, dest.right - dest.left, dest.bottom - dest.top);
    }
    if (target.isEmpty()) return false;
    QString path = uiapp::ToQ(file);
    if (!path.startsWith(QLatin1Char('/'))) {
        path = uiapp::ToQ(CPaintManagerUI::GetResourcePath()) + QLatin1Char('/') + path;
    }
    // Loads at device resolution: a 16x16 target on a screen with ratio 2 fetches 32x32 pixels,
    // then draws them into the same logical area.
    const qreal ratio = m_painter.device() ? m_painter.device()->devicePixelRatioF() : 1.0;
    QPixmap pixmap = LoadImage(path, target.size() * ratio);
    if (pixmap.isNull()) return false;
    m_painter.drawPixmap(target, pixmap);
    return true;
}

void CRenderContext::DrawCheckBox(const RECT& box, bool checked, bool hot, DWORD accent) {
    // The half-pixel inset centres the 1-pixel outline on whole pixels, keeping it crisp.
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
        // The tick's points are fractions of the box, so it scales with it; the pen width does
        // not.
        tick.moveTo(r.left() + w * 0.22, r.top() + h * 0.52);
        tick.lineTo(r.left() + w * 0.43, r.top() + h * 0.72);
        tick.lineTo(r.left() + w * 0.78, r.top() + h * 0.30);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPath(tick);
    } else {
        m_painter.setPen(QPen(hot ? ToQColor(accent) : QColor(0xB8, 0xBE, 0xC8), 1.0));
        m_painter.setBrush(Qt::white);
        m_painter.drawRoundedRect(r, 3, 3);
    }
    m_painter.restore();
}

void CRenderContext::DrawDropArrow(const RECT& rc, DWORD color) {
    const qreal cx = (rc.left + rc.right) / 2.0;
    const qreal cy = (rc.top + rc.bottom) / 2.0;
    QPainterPath arrow;
    // The arrow keeps a fixed size of 10 by 5 around the centre, whatever the size of rc.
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

void CRenderContext::DrawScrollBar(const RECT& track, int pos, int range, int page) {
    // range is how far the content can scroll beyond one page; 0 means it all fits, and would also
    // divide by zero below.
    if (range <= 0 || page <= 0) return;
    const int height = track.bottom - track.top;
    // The thumb's share of the track is the page's share of the content, with a minimum of 24 so
    // it stays visible. Height 200, page 200 and range 600 give 200 * 200 / 800 = 50; at pos 600
    // the top is 150 below the track's, so the thumb ends exactly at the bottom.
    const int thumb = std::max(24, height * page / (page + range));
    const int top = track.top + (height - thumb) * pos / range;
    QRectF r(track.left + 1, top, track.right - track.left - 2, thumb);
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(QColor(0, 0, 0, 60));
    m_painter.drawRoundedRect(r, r.width() / 2, r.width() / 2);
    m_painter.restore();
}
