#include "ui/windows/traypresence.h"

#include "ui/controls/printhistoryui.h"
#include "push/cmessagepush.h"
#include "platform/os/tray.h"
#include "ui/windows/neworderrings.h"
#include "ui/windows/refundcancelwatch.h"
#include "ui/windows/signinlink.h"

namespace {

constexpr wchar_t kTitle[] = L"Quorvin收银软件";
constexpr UINT kIconResource = 101;

}  // namespace

TrayPresence::TrayPresence(CPaintManagerUI& pm, SignInLink& link, NewOrderRings& alert,
                           RefundCancelWatch& watch, std::function<bool()> ask_quit)
    : m_pm(pm), m_link(link), m_alert(alert), m_watch(watch), m_askQuit(std::move(ask_quit)) {}

TrayPresence::~TrayPresence() = default;

void TrayPresence::MinimizeToTray() {
    HWND hWnd = m_pm.GetPaintWindow();
    // Without a notification area the icon could never bring the window
    // back: it is minimised instead of hidden.
    if (!qv::os::TrayIcon::IsAvailable()) {
        ::ShowWindow(hWnd, SW_MINIMIZE);
        return;
    }
    if (!m_icon) {
        m_icon = std::make_unique<qv::os::TrayIcon>();
        m_icon->SetNotifyWindow(hWnd, WM_TRAYICON);
    }
    if (!ShowIcon()) {
        ::ShowWindow(hWnd, SW_MINIMIZE);
        return;
    }
    ::ShowWindow(hWnd, SW_HIDE);
    if (!m_told) {
        m_told = true;
        m_icon->ShowMessage(kTitle, L"程序仍在托盘运行，新订单照常接收和打印");
    }
}

void TrayPresence::ShowFromTray() {
    HWND hWnd = m_pm.GetPaintWindow();
    if (m_icon) m_icon->Hide();
    ::ShowWindow(hWnd, SW_SHOW);
    ::SendMessage(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

void TrayPresence::OnIcon(UINT mouse) {
    if (mouse == WM_LBUTTONDOWN) {
        ShowFromTray();
    } else if (mouse == WM_RBUTTONDOWN) {
        HWND hWnd = m_pm.GetPaintWindow();
        POINT pt{0, 0};
        ::GetCursorPos(&pt);
        ::SetForegroundWindow(hWnd);
        HMENU menu = ::CreatePopupMenu();
        ::AppendMenu(menu, MF_STRING, IDM_TRAY_SHOW, L"显示主窗口");
        ::AppendMenu(menu, MF_SEPARATOR, 0, L"");
        ::AppendMenu(menu, MF_STRING, IDM_TRAY_EXIT, L"退出");
        const int cmd = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, 0, hWnd, nullptr);
        ::DestroyMenu(menu);
        if (cmd == static_cast<int>(IDM_TRAY_SHOW)) ShowFromTray();
        if (cmd == static_cast<int>(IDM_TRAY_EXIT) && m_askQuit() && m_icon) m_icon->Hide();
    }
}

void TrayPresence::Refresh() {
    if (m_icon && m_icon->IsVisible()) ShowIcon();
}

void TrayPresence::Remove() { m_icon.reset(); }

TrayLook TrayPresence::LookNow() {
    AttentionFacts facts;
    facts.orders_waiting = static_cast<int>(m_alert.Schedule().Waiting(AlertSchedule::Clock::now()).size());
    facts.refunds_waiting = m_watch.RefundsWaiting();
    if (CMessagePush* push = m_link.Get()) {
        facts.push_connected = push->GetPushLinkStatus().connected;
        for (const PrintTargetStatus& printer : push->GetPrinterStatus()) {
            facts.tickets_waiting += printer.waiting;
            if (PrinterAlert(printer)) facts.printer_faults.push_back(PrinterStripText(printer));
        }
    }
    return TrayLookOf(kTitle, facts);
}

bool TrayPresence::ShowIcon() {
    const TrayLook look = LookNow();
    m_icon->SetBadge(look.count, look.attention);
    if (m_icon->IsVisible() && m_icon->GetTip() == look.tip) return true;
    return m_icon->Show(CPaintManagerUI::GetIconFile(kIconResource), look.tip);
}
