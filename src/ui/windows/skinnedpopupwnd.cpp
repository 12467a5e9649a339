/*
 * Routes a borderless window's messages: creation builds and attaches the skin, a size change cuts
 * the rounded outline anew, and what is not answered here goes to the paint manager, then to the
 * base window. A skin that cannot be built, or that OnSkinLoaded refuses, closes the window with
 * IDCANCEL.
 */
#include "ui/windows/skinnedpopupwnd.h"

#include "helper/cdovatrekstring.h"
#include "base/loginit.h"

UINT CSkinnedPopupWnd::GetClassStyle() const { return UI_CLASSSTYLE_DIALOG; }

// The object must therefore come from new, and no one may use it after this message.
void CSkinnedPopupWnd::OnFinalMessage(HWND) { delete this; }

LRESULT CSkinnedPopupWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_CREATE:
            OnCreate();
            return 0;
        case WM_SIZE:
            OnSize();
            return 0;
        case WM_NCACTIVATE:
            if (!::IsIconic(m_hWnd)) return wParam == 0 ? 1 : 0;
            break;
        case WM_NCCALCSIZE:
        case WM_NCPAINT:
            // Zero for WM_NCCALCSIZE leaves the client area as large as the window, so no system
            // frame needs painting.
            return 0;
        case WM_NCHITTEST: {
            FrameHitTestOptions options;
            options.bSizeBox = false;
            options.clickableClasses = {L"Button"};
            return FrameHitTest(m_hWnd, m_pm, lParam, options);
        }
        default:
            break;
    }
    LRESULT result = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CSkinnedPopupWnd::OnCreate() {
    LONG style = ::GetWindowLong(m_hWnd, GWL_STYLE);
    ::SetWindowLong(m_hWnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_pm.Init(m_hWnd);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(m_skin, nullptr, &m_pm);
    if (!root) {
        OnSkinFailed(builder.GetLastError());
        return;
    }
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    // Called after the root is attached, so an override can already look up its controls in m_pm.
    if (!OnSkinLoaded()) Close(IDCANCEL);
}

void CSkinnedPopupWnd::OnSkinFailed(const std::wstring& error) {
    LOG_INFO("the window can't load " << CDovatrekString::UnicodeToUtf8(m_skin) << " ("
                                     << CDovatrekString::UnicodeToUtf8(error) << ")");
    Close(IDCANCEL);
}

void CSkinnedPopupWnd::OnSize() {
    const SIZE corner = m_pm.GetRoundCorner();
    if (::IsIconic(m_hWnd) || (corner.cx == 0 && corner.cy == 0)) return;
    // The region's right and bottom edges are exclusive, hence the + 1. Once set, the region
    // belongs to the system and is not deleted here.
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    ::SetWindowRgn(m_hWnd,
                   ::CreateRoundRectRgn(0, 0, rc.right - rc.left + 1, rc.bottom - rc.top + 1, corner.cx, corner.cy),
                   true);
}
