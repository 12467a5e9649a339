#include "platform/ui/uiframehittest.h"

#include <algorithm>

#include "platform/ui/uicontrol.h"
#include "platform/ui/uihost.h"
#include "platform/ui/uimanager.h"

namespace {

// The top and bottom bands are tested first, and a corner is where one of them meets a side band.
// With a left width of 4 and a client area starting at 0, x from 0 to 3 is the left edge.
// HTNOWHERE tells the caller to go on to the caption.
LRESULT SizeBoxHit(const POINT& pt, const RECT& client, const RECT& box) {
    const bool left = pt.x < client.left + box.left;
    const bool right = pt.x > client.right - box.right;
    if (pt.y < client.top + box.top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (pt.y > client.bottom - box.bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    return HTNOWHERE;
}

}  // namespace

LRESULT FrameHitTest(HWND hWnd, CPaintManagerUI& pm, LPARAM lParam, const FrameHitTestOptions& options) {
    IWindowHostUI* host = WindowHostOf(hWnd);
    if (!host) return HTCLIENT;
    const POINT pt = host->ScreenToClient(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    const SIZE size = host->GetClientSize();
    const RECT client{0, 0, size.cx, size.cy};
    if (options.bSizeBox && !host->IsMaximized()) {
        const LRESULT edge = SizeBoxHit(pt, client, pm.GetSizeBox());
        if (edge != HTNOWHERE) return edge;
    }
    const RECT& caption = pm.GetCaptionRect();
    if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
        pt.y < caption.bottom) {
        CControlUI* control = pm.FindControl(pt);
        if (control) {
            const std::wstring cls = control->GetClass();
            const auto& skip = options.clickableClasses;
            if (std::find(skip.begin(), skip.end(), cls) == skip.end()) return HTCAPTION;
        }
    }
    return HTCLIENT;
}
