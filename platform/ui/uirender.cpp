/*
 * Stands between the controls and the render target: controls pass colours, font ids and image
 * strings, and the target receives only resolved fonts, absolute rectangles and file paths. Fills,
 * borders and texts that could not be seen are dropped here. The scroll bar is worked out here too
 * and drawn as a plain rounded fill.
 */
#include "platform/ui/uirender.h"

#include <algorithm>

#include "platform/ui/uiattr.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uirendertarget.h"

namespace {

constexpr DWORD kScrollThumbColor = 0x3C000000;
constexpr int kMinScrollThumb = 24;

// Only alpha counts, so colour 0, as in an attribute never set, draws nothing.
bool Visible(DWORD color) { return (color >> 24) != 0; }

// An equals sign decides the form: without one the whole string is the file, otherwise "file" and
// "dest" are picked from its attributes and others are ignored. *dest is written only when
// *hasDest becomes true.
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

}  // namespace

CRenderContext::CRenderContext(IRenderTargetUI& target, const CPaintManagerUI* pManager)
    : m_target(target), m_pManager(pManager) {}

void CRenderContext::FillRect(const RECT& rc, DWORD color, SIZE round) {
    if (!Visible(color)) return;
    m_target.FillRect(rc, color, round);
}

void CRenderContext::FillRectExcept(const RECT& rc, DWORD color, const std::vector<RECT>& holes) {
    m_target.FillRectExcept(rc, color, holes);
}

void CRenderContext::DrawBorder(const RECT& rc, DWORD color, int size, SIZE round) {
    if (size <= 0 || !Visible(color)) return;
    m_target.DrawBorder(rc, color, size, round);
}

void CRenderContext::DrawText(const RECT& rc, const std::wstring& text, DWORD color, int fontId, UINT style) {
    if (text.empty() || !Visible(color) || rc.right <= rc.left) return;
    static const TFontInfo kDefaultFont;
    // Font ids belong to a manager; without one the default font is used for every id.
    m_target.DrawText(rc, text, color, m_pManager ? m_pManager->GetFontInfo(fontId) : kDefaultFont, style);
}

bool CRenderContext::DrawImage(const RECT& rc, const std::wstring& image) {
    if (image.empty()) return false;
    std::wstring file;
    RECT dest{0, 0, 0, 0};
    bool hasDest = false;
    ParseImage(image, &file, &dest, &hasDest);
    RECT target = rc;
    // dest is relative to the control's corner: with rc starting at (100, 50), {2, 2, 18, 18}
    // becomes {102, 52, 118, 68}.
    if (hasDest) target = RECT{rc.left + dest.left, rc.top + dest.top, rc.left + dest.right, rc.top + dest.bottom};
    if (target.right <= target.left || target.bottom <= target.top) return false;
    // A path that starts with a slash is used as it is; others are looked up in the resource
    // directory.
    if (file.empty() || file[0] != L'/') file = CPaintManagerUI::GetResourcePath() + L"/" + file;
    return m_target.DrawImageFile(target, file);
}

void CRenderContext::DrawBitmap(POINT at, const IBitmapUI& bitmap) { m_target.DrawBitmap(at, bitmap); }

void CRenderContext::DrawCheckBox(const RECT& box, bool checked, bool hot, DWORD accent) {
    m_target.DrawCheckBox(box, checked, hot, accent);
}

void CRenderContext::DrawDropArrow(const RECT& rc, DWORD color) { m_target.DrawDropArrow(rc, color); }

// range is the distance that can be scrolled, not the content height, and pos must lie between 0
// and range for the thumb to stay in the track.
void CRenderContext::DrawScrollBar(const RECT& track, int pos, int range, int page) {
    // Nothing to scroll means no thumb, and the check also keeps the divisions below from dividing
    // by 0.
    if (range <= 0 || page <= 0) return;
    const int height = track.bottom - track.top;
    // The thumb takes the visible share of the content: a track of 200 with page 100 and range 300
    // gives 200 * 100 / 400 = 50. At pos 150 it then starts (200 - 50) * 150 / 300 = 75 below the
    // top.
    const int thumb = std::max(kMinScrollThumb, height * page / (page + range));
    const int top = track.top + (height - thumb) * pos / range;
    const int width = track.right - track.left - 2;
    // Rounding by the full width makes the ends half circles.
    m_target.FillRect(RECT{track.left + 1, top, track.right - 1, top + thumb}, kScrollThumbColor, SIZE{width, width});
}

void CRenderContext::PushClip(const RECT& rc) { m_target.PushClip(rc); }

void CRenderContext::PopClip() { m_target.PopClip(); }
