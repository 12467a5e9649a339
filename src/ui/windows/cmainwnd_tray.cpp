// The tray icon while the workspace is hidden: it counts the orders nobody
// accepted and the refund requests the shop has not answered, turns to its
// attention look while any of them, or a printer that cannot print, waits,
// and its tip lists them.
#include "ui/controls/printhistoryui.h"
#include "push/cmessagepush.h"
#include "platform/os/tray.h"
#include "ui/windows/cmainwnd.h"

namespace {

constexpr wchar_t kTitle[] = L"Quorvin收银软件";
constexpr UINT kIconResource = 101;

}  // namespace

TrayLook CMainWnd::TrayLookNow() {
    AttentionFacts facts;
    facts.orders_waiting = static_cast<int>(m_alerts.Waiting(AlertSchedule::Clock::now()).size());
    facts.refunds_waiting = m_refundsWaiting;
    if (m_link.Get()) {
        facts.push_connected = m_link.Get()->GetPushLinkStatus().connected;
        for (const PrintTargetStatus& printer : m_link.Get()->GetPrinterStatus()) {
            facts.tickets_waiting += printer.waiting;
            if (PrinterAlert(printer)) facts.printer_faults.push_back(PrinterStripText(printer));
        }
    }
    return TrayLookOf(kTitle, facts);
}

bool CMainWnd::ShowTrayIcon() {
    const TrayLook look = TrayLookNow();
    m_nid->SetBadge(look.count, look.attention);
    if (m_nid->IsVisible() && m_nid->GetTip() == look.tip) return true;
    return m_nid->Show(CPaintManagerUI::GetIconFile(kIconResource), look.tip);
}
