#pragma once
// The drawing context controls paint with: skin-level calls (font ids, skin
// image descriptions, scroll bars) turned into the render target's calls.
// Nothing invisible reaches the target (no colour, no size, no text).
#include <string>
#include <vector>

#include "platform/ui/uidefs.h"

class CPaintManagerUI;
class IBitmapUI;
class IRenderTargetUI;

class CRenderContext {
public:
    // Fonts come from the manager's skin (the default font without one).
    CRenderContext(IRenderTargetUI& target, const CPaintManagerUI* pManager);

    void FillRect(const RECT& rc, DWORD color, SIZE round = SIZE{0, 0});
    // An opaque rectangle less the `holes` (painted by something else).
    void FillRectExcept(const RECT& rc, DWORD color, const std::vector<RECT>& holes);
    void DrawBorder(const RECT& rc, DWORD color, int size, SIZE round = SIZE{0, 0});
    void DrawText(const RECT& rc, const std::wstring& text, DWORD color, int fontId, UINT style);
    // A skin image: "file.png" or "file='file.svg' dest='l,t,r,b'" (dest
    // relative to rc); a relative file is in the resource path. False when
    // the image cannot be loaded.
    bool DrawImage(const RECT& rc, const std::wstring& image);
    void DrawBitmap(POINT at, const IBitmapUI& bitmap);
    void DrawCheckBox(const RECT& box, bool checked, bool hot, DWORD accent);
    void DrawDropArrow(const RECT& rc, DWORD color);
    // A thumb over `track` for content `range` pixels taller than the `page` shown.
    void DrawScrollBar(const RECT& track, int pos, int range, int page);
    void PushClip(const RECT& rc);
    void PopClip();

private:
    IRenderTargetUI& m_target;
    const CPaintManagerUI* m_pManager;
};
