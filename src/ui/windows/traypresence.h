#pragma once
#include <functional>
#include <memory>

#include "attention/trayattention.h"
#include "platform/ui/uilib.h"

class NewOrderRings;
class RefundCancelWatch;
class SignInLink;

namespace qv::os {
class TrayIcon;
}

// Commands of the tray menu: "退出" and "显示主窗口".
constexpr UINT IDM_TRAY_EXIT = 10002;
constexpr UINT IDM_TRAY_SHOW = 10003;

// The tray icon while the workspace is hidden: it counts the orders nobody
// accepted and the refund requests the shop has not answered, turns to its
// attention look while any of them, or a printer that cannot print, waits,
// and its tip lists them.
class TrayPresence {
public:
    // `ask_quit` is the cashier's way out from the menu; false: they stay.
    TrayPresence(CPaintManagerUI& pm, SignInLink& link, NewOrderRings& alert, RefundCancelWatch& watch,
                 std::function<bool()> ask_quit);
    ~TrayPresence();

    // Without a notification area the window is minimised instead of hidden.
    void MinimizeToTray();
    void ShowFromTray();
    // WM_TRAYICON's lParam: a click on the icon.
    void OnIcon(UINT mouse);
    // The icon shown again as things stand now, while it is shown.
    void Refresh();
    void Remove();

private:
    TrayLook LookNow();
    // False without a notification area.
    bool ShowIcon();

    CPaintManagerUI& m_pm;
    SignInLink& m_link;
    NewOrderRings& m_alert;
    RefundCancelWatch& m_watch;
    std::function<bool()> m_askQuit;
    std::unique_ptr<qv::os::TrayIcon> m_icon;
    // The first hide to the tray says the program still runs there.
    bool m_told = false;
};
