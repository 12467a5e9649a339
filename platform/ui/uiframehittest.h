#pragma once
// The non-client hit test of a window that draws its own frame: the skin's
// size box resizes it (unless maximised), its caption band drags it, except
// over controls that are clicked rather than dragged.
#include <string>
#include <vector>

#include "platform/ui/uidefs.h"

class CPaintManagerUI;

struct FrameHitTestOptions {
    // Test the skin's size box before the caption band.
    bool bSizeBox = true;
    // Classes of caption controls that stay clickable (a click on them is HTCLIENT).
    std::vector<std::wstring> clickableClasses{L"Button", L"Option", L"Text"};
};

// lParam is the WM_NCHITTEST point (screen coordinates, MAKELPARAM).
// Returns HTTOPLEFT ... HTBOTTOMRIGHT, HTCAPTION or HTCLIENT.
LRESULT FrameHitTest(HWND hWnd, CPaintManagerUI& pm, LPARAM lParam,
                     const FrameHitTestOptions& options = FrameHitTestOptions());
