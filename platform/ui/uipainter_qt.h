#pragma once
// Drawing of controls with QPainter, and the skin image cache.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/uibitmap.h"
#include "platform/ui/uidefs.h"
#include "platform/ui/uirendertarget.h"

QColor ToQColor(DWORD argb);
QRect ToQRect(const RECT& rc);
QFont MakeFont(const TFontInfo& info);
// Drops the cached skin images and elided texts (before the GUI application goes).
void ClearRenderCaches();
// Decodes with Qt's image readers; the decoder the model's images use.
std::shared_ptr<const IBitmapUI> DecodeQtBitmap(const std::string& bytes);

// One paint of a window (or an image in a test): lives as long as its painter.
class CQtRenderTarget : public IRenderTargetUI {
public:
    explicit CQtRenderTarget(QPainter& painter);

    void FillRect(const RECT& rc, DWORD color, SIZE round) override;
    void FillRectExcept(const RECT& rc, DWORD color, const std::vector<RECT>& holes) override;
    void DrawBorder(const RECT& rc, DWORD color, int size, SIZE round) override;
    void DrawText(const RECT& rc, const std::wstring& text, DWORD color, const TFontInfo& font,
                  UINT style) override;
    bool DrawImageFile(const RECT& rc, const std::wstring& path) override;
    void DrawBitmap(POINT at, const IBitmapUI& bitmap) override;
    void DrawCheckBox(const RECT& box, bool checked, bool hot, DWORD accent) override;
    void DrawDropArrow(const RECT& rc, DWORD color) override;
    void PushClip(const RECT& rc) override;
    void PopClip() override;

private:
    // A skin font as drawn, with what eliding needs; built once per paint.
    struct Font {
        explicit Font(const QFont& f);
        QFont font;
        QFontMetrics metrics;
        QString key;
    };
    using FontKey = std::tuple<std::wstring, int, bool, bool, bool>;
    const Font& FontOf(const TFontInfo& info);

    QPainter& m_painter;
    std::map<FontKey, Font> m_fonts;
};
