/*
 * Ties a CWindowWnd object to the CWindowHost widget that shows it. Create makes the host and
 * stores its handle, after which messages arrive through DispatchMessage and reach the subclass's
 * HandleMessage. Object and window may end in either order: DestroyWindow clears the handle and
 * later has FinalMessage called, while the destructor takes down a window that is still there.
 * Code that lets handlers run therefore keeps the handle in a local and looks the host up again
 * afterwards.
 */
#include "platform/ui/uiwindow.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include "platform/os/log_hook.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uiwinapi.h"
#include "platform/ui/windowhost_qt.h"

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd() {
    // A final message still queued would otherwise be delivered to a deleted object.
    uiapp::CancelFinal(this);
    if (CWindowHost* host = uiapp::HostOf(m_hWnd)) {
        // The object goes before its window: the window goes silently.
        if (CPaintManagerUI* manager = host->Manager()) manager->DetachWindow();
        // Lets a ShowModal still waiting on this window return, with result 0.
        uiapp::EndModal(m_hWnd, 0);
        host->Destroy();
    }
}

HWND CWindowWnd::GetHWND() const { return m_hWnd; }
CWindowWnd::operator HWND() const { return m_hWnd; }

const wchar_t* CWindowWnd::GetSuperClassName() const { return nullptr; }
UINT CWindowWnd::GetClassStyle() const { return 0; }

HWND CWindowWnd::Create(HWND hwndParent, const std::wstring& pstrName, DWORD dwStyle, DWORD dwExStyle,
                        const RECT& rc, HMENU hMenu) {
    // Passes on the rectangle's size, so {100, 100, 900, 700} asks for 800 by 600. An empty
    // rectangle sets the position but leaves the size to the skin.
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left,
                  rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, const std::wstring& pstrName, DWORD dwStyle, DWORD dwExStyle, int x,
                        int y, int cx, int cy, HMENU) {
    // One object holds one window at a time; it can create another after the first is gone.
    if (uiapp::IsLiveWindow(m_hWnd)) return nullptr;
    if (!uiapp::EnsureApplication()) {
        QV_PLATFORM_LOG("window " << uiapp::ToQ(pstrName).toStdString() << " cannot be created without a display");
        return nullptr;
    }
    CWindowHost* owner = uiapp::HostOf(hwndParent);
    auto* host = new CWindowHost(this, owner, dwStyle & ~WS_VISIBLE, dwExStyle);
    host->setWindowTitle(uiapp::ToQ(pstrName));
    // Position and size are each applied only as a pair; one default coordinate leaves both to the
    // host.
    if (x != CW_USEDEFAULT && y != CW_USEDEFAULT) host->move(x, y);
    if (cx != CW_USEDEFAULT && cy != CW_USEDEFAULT && cx > 0 && cy > 0) host->resize(cx, cy);
    const HWND hWnd = host->Handle();
    m_hWnd = hWnd;
    DispatchMessage(WM_CREATE, 0, 0);
    // The WM_CREATE handler may have destroyed the window, which clears m_hWnd and leaves host
    // dangling. The local handle is tested before host is used again.
    if (!uiapp::IsLiveWindow(hWnd)) return nullptr;
    // Zeroed, so a window that does not answer the message gets no minimum size.
    MINMAXINFO info{};
    DispatchMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (info.ptMinTrackSize.x > 0 || info.ptMinTrackSize.y > 0) {
        host->setMinimumSize(std::max<int>(0, info.ptMinTrackSize.x), std::max<int>(0, info.ptMinTrackSize.y));
    }
    if (dwStyle & WS_DISABLED) host->setEnabled(false);
    // Shown last, when WM_CREATE has run and the minimum size is set. The bit was kept from the
    // host above so that it would not show earlier.
    if (dwStyle & WS_VISIBLE) host->ShowCmd((dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return m_hWnd;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOW : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
    HWND hWnd = m_hWnd;
    CWindowHost* host = uiapp::HostOf(hWnd);
    if (!host) return 0;
    CWindowHost* owner = host->Owner();
    // Kept as a handle because the owner may be destroyed while the loop runs; it is looked up
    // again before being enabled.
    const HWND hOwner = owner ? owner->Handle() : nullptr;
    ::ShowWindow(hWnd, SW_SHOW);
    if (owner) owner->SetDisabledByModal(true);
    // `this` may be deleted by its final message while the loop runs.
    const UINT ret = uiapp::RunModal(hWnd);
    if (CWindowHost* ownerNow = uiapp::HostOf(hOwner)) ownerNow->SetDisabledByModal(false);
    // Delivers this window's pending final message now, not at some later turn of the event loop.
    // It may delete the object, so only locals are used from here on.
    uiapp::RunFinals(hWnd);
    return ret;
}

void CWindowWnd::Close(UINT nRet) { PostMessage(WM_CLOSE, nRet, 0); }

void CWindowWnd::CenterWindow() {
    CWindowHost* host = uiapp::HostOf(m_hWnd);
    if (!host) return;
    QRect area;
    if (CWindowHost* owner = host->Owner(); owner && owner->isVisible()) {
        area = owner->frameGeometry();
    } else {
        QScreen* screen = host->screen() ? host->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        area = screen->availableGeometry();
    }
    const QSize size = host->frameGeometry().size();
    // Half the spare space goes on each side: an owner at 100 and 800 wide places a window 400
    // wide at 300. A window larger than the area sticks out on both sides.
    host->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

void CWindowWnd::SetIcon(UINT nRes) {
    CWindowHost* host = uiapp::HostOf(m_hWnd);
    if (!host) return;
    const std::wstring file = CPaintManagerUI::GetIconFile(nRes);
    if (file.empty()) {
        QV_PLATFORM_LOG("icon resource " << nRes << " not found in the skin");
        return;
    }
    host->setWindowIcon(QIcon(uiapp::ToQ(file)));
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    CWindowHost* host = uiapp::HostOf(m_hWnd);
    if (!host) return;
    // A negative value keeps that dimension, so ResizeClient(400) changes the width alone.
    host->resize(cx < 0 ? host->width() : cx, cy < 0 ? host->height() : cy);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, uMsg, wParam, lParam);
}

bool CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::DispatchMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return HandleMessage(uMsg, wParam, lParam);
}

// Runs after ForgetWindow, so m_hWnd is already null and the old handle comes as the argument.
// OnFinalMessage comes last because an override may delete the object.
void CWindowWnd::FinalMessage(HWND hWnd) {
    HandleMessage(WM_NCDESTROY, 0, 0);
    OnFinalMessage(hWnd);
}

void CWindowWnd::ForgetWindow() { m_hWnd = nullptr; }

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM) {
    switch (uMsg) {
        case WM_CLOSE:
            DestroyWindow(m_hWnd);
            return 0;
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of the command itself, so they are masked off: 0xF032
            // is handled as 0xF030, SC_MAXIMIZE.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // Goes through WM_CLOSE rather than straight to DestroyWindow, so a subclass
                    // that handles WM_CLOSE can still keep the window open.
                    SendMessage(WM_CLOSE);
                    break;
                case SC_MINIMIZE:
                    ::ShowWindow(m_hWnd, SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
                    break;
                case SC_RESTORE:
                    ::ShowWindow(m_hWnd, SW_RESTORE);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_NCACTIVATE:
            return 1;
        default:
            return 0;
    }
}

void CWindowWnd::OnFinalMessage(HWND) {}
