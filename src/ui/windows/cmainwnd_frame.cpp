// What the main window's pages ask of it.
#include "ui/async/windowrequests.h"
#include "ui/windows/cashierprint.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/noticebar.h"
#include "ui/windows/orderlistpage.h"

void CMainWnd::ShowNotice(const std::wstring& text, bool bSuccess, bool bStay) {
    // Before the bar is built a notice is dropped, not queued.
    if (m_noticeBar) m_noticeBar->Show(text, bSuccess, bStay);
}

void CMainWnd::StartRequest(std::function<Apply()> request) {
    windowrequests::Start(m_hWnd, std::move(request));
    // Comes after the start, so that the count ShowBusy reads includes this request.
    ShowBusy();
}

void CMainWnd::StartBackgroundRequest(std::function<Apply()> request) {
    windowrequests::StartBackground(m_hWnd, std::move(request));
    ShowBusy();
}

void CMainWnd::ShowBusy() {
    // Set from the count instead of being switched on and off: with two requests running, the
    // first answer leaves one pending and the sign stays visible.
    if (CControlUI* busy = m_pm.FindControl(L"main_busy")) busy->SetVisible(windowrequests::Pending(m_hWnd) > 0);
}

void CMainWnd::ScheduleListRefresh(UINT delay_ms) {
    // Without a list page there is nothing to refresh and the call does nothing.
    if (m_orderList) m_orderList->ScheduleRefresh(delay_ms);
}

void CMainWnd::PrintOrder(const std::string& id, const std::string& order_no, const std::string& restaurant_number,
                          CControlUI* button) {
    m_print->Print(id, order_no, restaurant_number, button);
}
