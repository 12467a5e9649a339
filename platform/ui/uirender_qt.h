#pragma once
// Drawing of controls with QPainter, and the skin image cache.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>

#include <QFontMetrics>

#include <map>
#include <string>
#include <vector>

#include "platform/ui/uidefs.h"

class CPaintManagerUI;
struct TFontInfo;

QColor ToQColor(DWORD argb);
QRect ToQRect(const RECT& rc);
QFont MakeFont(const TFontInfo& info);
// Drops the cached skin images and elided texts (before the GUI application goes).
void ClearRenderCaches();

class CRenderContext {
public:
    CRenderContext(QPainter& painter, CPaintManagerUI* pManager);
    QPainter& Painter() { return m_painter; }
    CPaintManagerUI* Manager() const { return m_pManager; }

    void FillRect(const RECT& rc, DWORD color, SIZE round = SIZE{0, 0});
    // An opaque rectangle less the `holes` (painted by something else).
    void FillRectExcept(const RECT& rc, DWORD color, const std::vector<RECT>& holes);
    void DrawBorder(const RECT& rc, DWORD color, int size, SIZE round = SIZE{0, 0});
    void DrawText(const RECT& rc, const std::wstring& text, DWORD color, int fontId, UINT style);
    // A skin image: "file.png" or "file='file.svg' dest='l,t,r,b'" (dest
    // relative to rc). False when the image cannot be loaded.
    bool DrawImage(const RECT& rc, const std::wstring& image);
    void DrawCheckBox(const RECT& box, bool checked, bool hot, DWORD accent);
    void DrawDropArrow(const RECT& rc, DWORD color);
    void DrawScrollBar(const RECT& track, int pos, int range, int page);
    void Save() { m_painter.save(); }
    void Restore() { m_painter.restore(); }
    void ClipTo(const RECT& rc) { m_painter.setClipRect(ToQRect(rc), Qt::IntersectClip); }

private:
    // A skin font as drawn, with what eliding needs; built once per paint.
    struct Font {
        explicit Font(const QFont& f);
        QFont font;
        QFontMetrics metrics;
        QString key;
    };
    const Font& FontOf(int fontId);

    QPainter& m_painter;
    CPaintManagerUI* m_pManager;
    std::map<int, Font> m_fonts;
};
