/*
 * Implements the Windows-style window, screen, region and menu calls on top of Qt widgets. A call
 * on a window first looks up its host through Live and returns a failure value when there is none,
 * so a handle may outlive its window. Posted work goes through uiapp to the UI thread, where the
 * handle is looked up again. Destruction has two stages: DestroyWindow tears the window down at
 * once and queues the final message for its CWindowWnd.
 */
#include "platform/ui/uiwinapi.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uiwindow.h"
#include "platform/ui/windowhost_qt.h"

struct UiInstance {};

struct UiMenu {
    struct Item {
        UINT flags;
        UINT_PTR id;
        std::wstring text;
    };
    std::vector<Item> items;
};

namespace {

UiInstance g_module;

CWindowHost* Live(HWND hWnd) { return uiapp::HostOf(hWnd); }

// RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself, so they are computed from the size. A screen 1920 wide at 0 gives right = 1920, not
// 1919.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The handle is compared with the present screens and not dereferenced, so one kept from a monitor
// since unplugged gives null.
QScreen* ScreenOf(HMONITOR hMonitor) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (reinterpret_cast<HMONITOR>(screen) == hMonitor) return screen;
    }
    return nullptr;
}

}  // namespace

HINSTANCE GetModuleHandle(const wchar_t*) { return &g_module; }

void PostQuitMessage(int nExitCode) { uiapp::PostQuit(nExitCode); }

bool IsWindow(HWND hWnd) { return Live(hWnd) != nullptr; }

bool IsWindowVisible(HWND hWnd) {
    CWindowHost* host = Live(hWnd);
    return host && host->WantVisible();
}

bool IsWindowEnabled(HWND hWnd) {
    CWindowHost* host = Live(hWnd);
    return host && host->isEnabled();
}

bool IsZoomed(HWND hWnd) {
    CWindowHost* host = Live(hWnd);
    return host && host->IsMaximized();
}

bool IsIconic(HWND hWnd) {
    CWindowHost* host = Live(hWnd);
    return host && host->IsMinimizedState();
}

// Returns whether the window was visible before the call, not whether the call worked; false also
// stands for a dead handle.
bool ShowWindow(HWND hWnd, int nCmdShow) {
    CWindowHost* host = Live(hWnd);
    if (!host) return false;
    const bool wasVisible = host->WantVisible();
    host->ShowCmd(nCmdShow);
    return wasVisible;
}

bool EnableWindow(HWND hWnd, bool bEnable) {
    CWindowHost* host = Live(hWnd);
    if (!host) return false;
    // Read before the style changes, as the result tells the earlier state: true when the window
    // was disabled.
    const bool wasDisabled = !host->isEnabled();
    DWORD style = host->Style();
    host->SetStyle(bEnable ? (style & ~WS_DISABLED) : (style | WS_DISABLED));
    return wasDisabled;
}

bool DestroyWindow(HWND hWnd) {
    CWindowHost* host = Live(hWnd);
    if (!host || host->IsDestroying()) return false;
    // Marked before any handler can run, so that a nested DestroyWindow, say from WM_DESTROY,
    // stops at the check above.
    host->MarkDestroying();
    // Owned windows go first, each taking its own owned windows with it. Every handle is looked up
    // again because destroying one window may already have ended another in the list.
    for (HWND other : uiapp::LiveWindows()) {
        CWindowHost* otherHost = Live(other);
        if (otherHost && otherHost->Owner() == host) DestroyWindow(other);
    }
    CWindowWnd* wnd = host->Window();
    // WM_DESTROY is sent while the host and its manager are still attached, so the handler can
    // still reach its controls.
    if (wnd) wnd->DispatchMessage(WM_DESTROY, 0, 0);
    // Ends a ShowModal loop waiting on this window; the close code has to be read before the host
    // is destroyed.
    uiapp::EndModal(hWnd, host->CloseCode());
    if (CPaintManagerUI* manager = host->Manager()) manager->DetachWindow();
    host->Destroy();
    if (wnd) {
        // From here the object has no handle, so the handle is passed to QueueFinal separately.
        // The final message is queued because it may delete the object, whose methods can still be
        // on the call stack.
        wnd->ForgetWindow();
        uiapp::QueueFinal(hWnd, wnd);
    }
    return true;
}

bool SetForegroundWindow(HWND hWnd) {
    CWindowHost* host = Live(hWnd);
    if (!host) return false;
    host->raise();
    host->activateWindow();
    return true;
}

bool BringWindowToTop(HWND hWnd) {
    CWindowHost* host = Live(hWnd);
    if (!host || !host->isVisible()) return false;
    host->raise();
    return true;
}

bool SetWindowText(HWND hWnd, const std::wstring& text) {
    CWindowHost* host = Live(hWnd);
    if (!host) return false;
    host->setWindowTitle(uiapp::ToQ(text));
    return true;
}

std::wstring GetWindowText(HWND hWnd) {
    CWindowHost* host = Live(hWnd);
    return host ? uiapp::FromQ(host->windowTitle()) : std::wstring();
}

// WS_VISIBLE is not kept in the host's style; it is added here from the wanted visibility. An
// index other than GWL_STYLE and GWL_EXSTYLE gives 0.
LONG GetWindowLong(HWND hWnd, int nIndex) {
    CWindowHost* host = Live(hWnd);
    if (!host) return 0;
    DWORD value = 0;
    if (nIndex == GWL_STYLE) {
        value = host->Style();
        if (host->WantVisible()) value |= WS_VISIBLE;
    } else if (nIndex == GWL_EXSTYLE) {
        value = host->ExStyle();
    }
    return static_cast<LONG>(value);
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong) {
    CWindowHost* host = Live(hWnd);
    if (!host) return 0;
    const LONG old = GetWindowLong(hWnd, nIndex);
    const DWORD value = static_cast<DWORD>(dwNewLong);
    if (nIndex == GWL_STYLE) {
        // Visibility changes through ShowWindow alone, so the bit is dropped here. A caller can
        // therefore write back a style it read without showing or hiding the window.
        host->SetStyle(value & ~WS_VISIBLE);
    } else if (nIndex == GWL_EXSTYLE) {
        host->SetExStyle(value);
    }
    return old;
}

LRESULT SendMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowHost* host = Live(hWnd);
    return host ? host->Dispatch(uMsg, wParam, lParam) : 0;
}

bool PostMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // A worker may post as well; whether its window still lives is asked on the UI thread.
    if (uiapp::OnUiThread() && !Live(hWnd)) return false;
    // The arguments are captured by value, so anything lParam points to must live until the
    // message is handled. From a worker thread, true means only that the message was queued.
    return uiapp::PostToUiThread([hWnd, uMsg, wParam, lParam] {
        if (CWindowHost* host = Live(hWnd)) host->Dispatch(uMsg, wParam, lParam);
    });
}

bool RunOnUiThread(std::function<void()> task) { return uiapp::PostToUiThread(std::move(task)); }

bool GetClientRect(HWND hWnd, RECT* lpRect) {
    CWindowHost* host = Live(hWnd);
    if (!host || !lpRect) return false;
    *lpRect = RECT{0, 0, host->width(), host->height()};
    return true;
}

bool GetWindowRect(HWND hWnd, RECT* lpRect) {
    CWindowHost* host = Live(hWnd);
    if (!host || !lpRect) return false;
    *lpRect = ToRect(host->frameGeometry());
    return true;
}

bool MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, bool) {
    CWindowHost* host = Live(hWnd);
    if (!host) return false;
    host->setGeometry(x, y, nWidth, nHeight);
    return true;
}

bool ScreenToClient(HWND hWnd, POINT* lpPoint) {
    CWindowHost* host = Live(hWnd);
    if (!host || !lpPoint) return false;
    const QPoint p = host->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = POINT{p.x(), p.y()};
    return true;
}

bool ClientToScreen(HWND hWnd, POINT* lpPoint) {
    CWindowHost* host = Live(hWnd);
    if (!host || !lpPoint) return false;
    const QPoint p = host->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = POINT{p.x(), p.y()};
    return true;
}

bool GetCursorPos(POINT* lpPoint) {
    if (!lpPoint || !uiapp::HasApplication()) return false;
    const QPoint p = QCursor::pos();
    *lpPoint = POINT{p.x(), p.y()};
    return true;
}

int GetSystemMetrics(int nIndex) {
    QScreen* screen = uiapp::HasApplication() ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen) return 0;
    if (nIndex == SM_CXSCREEN) return screen->geometry().width();
    if (nIndex == SM_CYSCREEN) return screen->geometry().height();
    return 0;
}

// The handle is the QScreen pointer itself, which GetMonitorInfo matches against the current
// screens. Without a live window the primary screen is used, unless the caller asked for null.
HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags) {
    CWindowHost* host = Live(hWnd);
    QScreen* screen = host ? host->screen() : nullptr;
    if (!screen && dwFlags != MONITOR_DEFAULTTONULL && uiapp::HasApplication()) {
        screen = QGuiApplication::primaryScreen();
    }
    return reinterpret_cast<HMONITOR>(screen);
}

bool GetMonitorInfo(HMONITOR hMonitor, MONITORINFO* lpmi) {
    QScreen* screen = uiapp::HasApplication() ? ScreenOf(hMonitor) : nullptr;
    if (!screen || !lpmi) return false;
    lpmi->rcMonitor = ToRect(screen->geometry());
    // The work area is the screen less what the desktop reserves, such as panels and docks.
    lpmi->rcWork = ToRect(screen->availableGeometry());
    lpmi->dwFlags = screen == QGuiApplication::primaryScreen() ? 1 : 0;
    return true;
}

HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
    // x2 and y2 are exclusive, but QRect's two-point constructor includes its bottom right corner.
    // (0, 0, 100, 50) becomes the points (0, 0) and (99, 49), a rectangle of 100 by 50.
    return new UiRegion{QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), w, h};
}

int SetWindowRgn(HWND hWnd, HRGN hRgn, bool) {
    CWindowHost* host = Live(hWnd);
    if (!host) {
        // Ownership passes even when the call fails, so the caller must not delete the region
        // after either result.
        delete hRgn;
        return 0;
    }
    host->SetRegion(hRgn);
    return 1;
}

bool DeleteObject(HRGN hRgn) {
    delete hRgn;
    return true;
}

HMENU CreatePopupMenu() { return new UiMenu; }

bool AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, const std::wstring& text) {
    if (!hMenu) return false;
    hMenu->items.push_back(UiMenu::Item{uFlags, uIDNewItem, text});
    return true;
}

bool DestroyMenu(HMENU hMenu) {
    delete hMenu;
    return true;
}

// Builds a QMenu from the stored items and blocks until the user picks one or dismisses it. The
// UiMenu is only read, so it can be shown again and is still the caller's to destroy.
int TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
    if (!hMenu) return 0;
    if (!uiapp::HasApplication()) return 0;
    QMenu menu(Live(hWnd));
    // Dressed like the skins' own controls rather than the platform's menus.
    menu.setStyleSheet(QStringLiteral(
        "QMenu { background: #FFFFFF; border: 1px solid #DCDFE6; padding: 4px 0; }"
        "QMenu::item { padding: 6px 28px 6px 16px; color: #303133; }"
        "QMenu::item:selected { background: #FFF3EC; color: #FF6A2B; }"
        "QMenu::separator { height: 1px; background: #EBEEF5; margin: 4px 0; }"));
    for (const UiMenu::Item& item : hMenu->items) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(uiapp::ToQ(item.text));
            // exec returns the picked action, and the id travels with it as its data.
            action->setData(QVariant::fromValue<qulonglong>(item.id));
            // The checked item is the one Enter takes.
            if (item.flags & MF_CHECKED) {
                action->setCheckable(true);
                action->setChecked(true);
                menu.setActiveAction(action);
            }
        }
    }
    QPoint at(x, y);
    // With bottom alignment y is the menu's lower edge: y = 600 and a height of 120 put the top at
    // 480. The height is right only after the style sheet and all items are in place.
    if (uFlags & TPM_BOTTOMALIGN) at.ry() -= menu.sizeHint().height();
    QAction* picked = menu.exec(at);
    // 0 stands for a dismissed menu, so an item added with id 0 cannot be told from no choice.
    const UINT chosen = picked ? static_cast<UINT>(picked->data().toULongLong()) : 0;
    if (uFlags & TPM_RETURNCMD) return static_cast<int>(chosen);
    // Posted rather than sent, so the command is handled after this call has returned. The window
    // may have gone while the menu was open; PostMessage checks for that.
    if (chosen) PostMessage(hWnd, WM_COMMAND, chosen, 0);
    return chosen ? 1 : 0;
}

std::vector<HWND> GetTopLevelWindows() {
    std::vector<HWND> windows;
    for (HWND hWnd : uiapp::LiveWindows()) {
        CWindowHost* host = uiapp::HostOf(hWnd);
        // A window being torn down can still have a live handle, for instance during its
        // WM_DESTROY, and is left out.
        if (host && !host->Owner() && !host->IsDestroying()) windows.push_back(hWnd);
    }
    return windows;
}
