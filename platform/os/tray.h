#pragma once
// The notification-area icon. Many desktops (and Xvfb) have no notification
// area: callers check IsAvailable() and minimise instead of hiding, so that a
// window can never be lost.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/uidefs.h"

namespace qv::os {

enum class TrayClick { Left, Right };

class TrayIcon {
public:
    TrayIcon();
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Whether the desktop offers a notification area now.
    static bool IsAvailable();

    // Shows the icon (an image file) with its tool tip; false, and nothing
    // shown, without a notification area.
    bool Show(const std::wstring& iconFile, const std::wstring& tip);
    // A count on the icon (0: none) and its attention look; kept for later shows.
    void SetBadge(int count, bool attention);
    void Hide();
    bool IsVisible() const;
    // A short balloon from the icon; nothing while the icon is not shown.
    void ShowMessage(const std::wstring& title, const std::wstring& text);
    std::wstring GetTip() const;

    // Called on the UI thread for each click on the icon, e.g.
    // [this](TrayClick c) { SendMessage(WM_TRAYICON, 0, c == TrayClick::Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN); }
    void SetClickHandler(std::function<void(TrayClick)> handler);
    // Posts each click to the window as uCallbackMessage with lParam
    // WM_LBUTTONDOWN or WM_RBUTTONDOWN (the WM_TRAYICON convention); clicks
    // after the window is gone are dropped.
    void SetNotifyWindow(HWND hWnd, UINT uCallbackMessage);
    // Where the icon sits on the screen; false while it is not shown.
    bool GetIconRect(RECT* rect) const;
    // Delivers a click as the desktop would (tests).
    void SimulateClick(TrayClick click);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qv::os
