#pragma once
// What controls draw on: the few drawing calls of the toolkit, in window
// coordinates, with fonts and image files already resolved. The backend
// implements it over its painter; tests record the calls.
#include <string>
#include <vector>

#include "platform/ui/uidefs.h"
#include "platform/ui/uifont.h"

class IBitmapUI;

class IRenderTargetUI {
public:
    // Colours are 0xAARRGGBB. A round of (cx, cy) rounds the corners with
    // radii cx/2 and cy/2.
    virtual void FillRect(const RECT& rc, DWORD color, SIZE round) = 0;
    // An opaque rectangle less the `holes` (painted by something else).
    virtual void FillRectExcept(const RECT& rc, DWORD color, const std::vector<RECT>& holes) = 0;
    // A line of `size` pixels inside rc.
    virtual void DrawBorder(const RECT& rc, DWORD color, int size, SIZE round) = 0;
    // DT_* alignment; DT_WORDBREAK wraps, DT_END_ELLIPSIS shortens a line
    // that does not fit with "…".
    virtual void DrawText(const RECT& rc, const std::wstring& text, DWORD color, const TFontInfo& font,
                          UINT style) = 0;
    // An image file (absolute path) scaled to rc; false when it cannot be loaded.
    virtual bool DrawImageFile(const RECT& rc, const std::wstring& path) = 0;
    // A decoded bitmap at its own size, its top left corner at `at`.
    virtual void DrawBitmap(POINT at, const IBitmapUI& bitmap) = 0;
    // The toolkit's drawn marks: a check box's box (ticked or not) and a
    // combo box's arrow.
    virtual void DrawCheckBox(const RECT& box, bool checked, bool hot, DWORD accent) = 0;
    virtual void DrawDropArrow(const RECT& rc, DWORD color) = 0;
    // Drawing is clipped to the intersection of the rectangles pushed.
    virtual void PushClip(const RECT& rc) = 0;
    virtual void PopClip() = 0;

protected:
    ~IRenderTargetUI() = default;
};
