#include "ui/windows/cmainwnd.h"

#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "base/params.h"
#include "platform/ui/uiframehittest.h"
#include "platform/ui/uitimer.h"
#include "ui/async/windowrequests.h"
#include "ui/windows/cashierprint.h"
#include "ui/windows/cconfirmdlg.h"
#include "ui/windows/cmainwnd_timers.h"
#include "ui/windows/desktopnotes.h"
#include "ui/windows/neworderrings.h"
#include "ui/windows/neworderfeed.h"
#include "ui/windows/noticebar.h"
#include "ui/windows/orderdetailpage.h"
#include "ui/windows/orderlistpage.h"
#include "ui/windows/orderlisttools.h"
#include "ui/windows/ordertabcounts.h"
#include "ui/windows/printerfaultcards.h"
#include "ui/windows/printhistorypage.h"
#include "ui/windows/refundcancelwatch.h"
#include "ui/windows/settingstab.h"
#include "ui/windows/shopcounters.h"
#include "ui/windows/slipguard.h"
#include "ui/windows/statusstrip.h"
#include "ui/windows/windowframe.h"
#include "ui/windows/workspaceexit.h"
#include "ui/windows/workspacekeys.h"

CMainWnd::CMainWnd() = default;

CMainWnd::~CMainWnd() = default;

const wchar_t* CMainWnd::GetWindowClassName() const { return L"UIMainFrame"; }

UINT CMainWnd::GetClassStyle() const { return CS_DBLCLKS; }

void CMainWnd::OnFinalMessage(HWND) { delete this; }

LRESULT CMainWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    bool bHandled = true;
    LRESULT lRes = 0;
    switch (uMsg) {
        case WM_KEYDOWN: bHandled = m_keys && m_keys->OnKeyDown(wParam); break;
        case WM_CREATE: OnCreate(); break;
        case WM_DESTROY: OnDestroy(); bHandled = false; break;
        case WM_SIZE: OnSize(wParam); bHandled = false; break;
        case WM_GETMINMAXINFO:
            FitMaximisedToWorkArea(m_hWnd, reinterpret_cast<MINMAXINFO*>(lParam));
            bHandled = false;
            break;
        case WM_NCACTIVATE:
            if (::IsIconic(m_hWnd)) bHandled = false;
            // The workspace came to the front: the new-order pop-up goes above it again.
            if (wParam != 0 && m_cards) m_cards->KeepInFront();
            lRes = wParam == 0 ? 1 : 0;
            break;
        case WM_NCCALCSIZE:
        case WM_NCPAINT: break;
        case WM_NCHITTEST: lRes = FrameHitTest(m_hWnd, m_pm, lParam); break;
        case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam); break;
        case WM_TRAYICON: if (m_tray) m_tray->OnIcon(static_cast<UINT>(lParam)); break;
        case WM_TIMER: OnTimer(wParam); break;
        default: bHandled = false; break;
    }
    if (bHandled) return lRes;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CMainWnd::OnCreate() {
    DropSystemCaption(m_hWnd);
    m_pm.Init(m_hWnd);
    AttachSkin(m_pm, L"main.xml", this, "the main window");
    InitWindow();
}

unsigned CMainWnd::NewOrdersTaken() const { return m_feed ? m_feed->Taken() : 0; }

void CMainWnd::InitWindow() {
    m_noticeBar = std::make_unique<NoticeBar>(m_pm);
    windowrequests::OnAnswered(m_hWnd, [this] { ShowBusy(); });
    MainFrame& frame = *this;
    m_tabCounts = std::make_unique<OrderTabCounts>(m_pm);
    m_orderDetail = std::make_unique<OrderDetailPage>(m_pm, frame);
    m_orderList = std::make_unique<OrderListPage>(m_pm, frame, *m_orderDetail, *m_tabCounts);
    NewOrderCards::Host& cardsHost = *this;
    m_cards = std::make_unique<NewOrderCards>(m_pm, frame, cardsHost);
    m_alert = std::make_unique<NewOrderRings>(m_pm, m_link, *m_cards);
    m_print = std::make_unique<CashierPrint>(m_pm, frame, m_link);
    m_history = std::make_unique<PrintHistoryPage>(m_pm, frame, m_link);
    m_strip = std::make_unique<StatusStrip>(m_pm, m_link, *m_cards, *m_history);
    m_listTools = std::make_unique<OrderListTools>(m_pm, frame, *m_orderList);
    m_keys = std::make_unique<WorkspaceKeys>(m_pm, frame, m_listTools->SearchBox(), *m_cards, *m_orderList,
                                             m_listTools->DaySummary());
    m_orderList->Init();
    m_settings = std::make_unique<SettingsTab>(
        m_pm, SettingsTab::Parts{frame, m_link, *m_noticeBar, m_listTools->DaySummary()},
        [this] { return m_alert->Sound(); });
    // The new-order pop-up stays above the workspace: dialogs stand clear of it.
    SetDialogsAvoid([this] { return m_cards->Covered(); });
    m_notes = std::make_unique<DesktopNotes>(DesktopNotes::Actions{
        [this](const CWaimaiOrder& order) { OpenOrderFromNotice(order.id, order.order_no); },
        [this](const CWaimaiOrder& order) { m_cards->Accept(order); },
        [this](const std::string& key, const std::string& action) { OnNoticeEvent(key, action); }});
    m_feed = std::make_unique<NewOrderFeed>(
        m_pm, NewOrderFeed::Parts{*m_alert, *m_cards, *m_notes, *m_orderList, *m_orderDetail});
    m_watch = std::make_unique<RefundCancelWatch>(
        m_pm, frame, m_link, RefundCancelWatch::Parts{*m_alert, *m_cards, *m_notes, *m_tabCounts},
        [this](const std::string& id, const std::string& order_no) { OpenOrderFromNotice(id, order_no); });
    m_printerFaults = std::make_unique<PrinterFaultCards>(m_pm, frame, m_link, *m_cards, *m_notes, *m_history);
    m_tray = std::make_unique<TrayPresence>(m_pm, m_link, *m_alert, *m_watch,
                                            [this] { return AskQuit(m_hWnd, m_link); });
    MessagePushOptions options;
    m_feed->Watch(options);
    m_strip->Watch(options);
    options.sound = m_alert->MakeSound();
    m_link.Start(std::move(options));
    m_counters = std::make_unique<ShopCounters>(m_pm);
    m_counters->Start();
    m_strip->Refresh();
    ::SetTimer(m_hWnd, kStatusTimer, kStatusIntervalMs);
    m_watch->Start(kWatchTimer);
    m_noticeBar->ShowDatabaseRepair();
}

void CMainWnd::OnDestroy() {
    // The dispatcher frees itself once its workers have left.
    m_link.Stop();
    windowrequests::OnAnswered(m_hWnd, nullptr);
    if (m_counters) m_counters->Stop();
    if (m_cards) m_cards->Close();
    SetDialogsAvoid(nullptr);
    if (m_tray) m_tray->Remove();
}

void CMainWnd::OnSize(WPARAM wParam) {
    // However the state changed (caption button, keyboard, window manager),
    // the caption shows the button that undoes it.
    if (wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED) SwapCaptionButtons(m_pm, wParam == SIZE_MAXIMIZED);
    // How many lines the strip takes depends on the width.
    if (m_strip) m_strip->Refresh();
    if (m_cards) m_cards->MakeRoom();
    CutRoundCorners(m_hWnd, m_pm);
}

LRESULT CMainWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        AskQuit(m_hWnd, m_link);
        return 0;
    }
    const bool bZoomed = ::IsZoomed(m_hWnd);
    const LRESULT lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    if (::IsWindow(m_hWnd) && bZoomed != ::IsZoomed(m_hWnd)) SwapCaptionButtons(m_pm, !bZoomed);
    return lRes;
}

void CMainWnd::OnTimer(UINT_PTR timer) {
    if (timer == kNoticeTimer) {
        m_noticeBar->Hide();
    } else if (timer == kListRefreshTimer) {
        m_orderList->OnRefreshTimer();
    } else if (timer == kWatchTimer) {
        m_watch->Look();
    } else if (!m_listTools->OnTimer(timer)) {
        m_cards->Refresh();
        m_alert->RingForWaitingOrders();
        m_printerFaults->Look();
        m_counters->Refresh();
        m_cards->KeepInFront();
        m_tray->Refresh();
    }
}

void CMainWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"windowinit") {
        LOG_INFO("main window shown");
        // The keys belong to the list until the cashier asks for the search box.
        m_pm.SetFocus(nullptr);
        return;
    }
    if (!msg.pSender) return;
    if (msg.sType == L"click") {
        OnClick(msg);
    } else if (msg.sType == L"selectchanged") {
        OnSelectChanged(msg);
    } else if (msg.sType == L"itemselect" && m_settings) {
        m_settings->OnItemSelect(msg.pSender);
    } else if (msg.sType == L"textchanged" && msg.pSender->GetName() == L"waimai_order_search" && m_listTools) {
        m_listTools->OnTextChanged();
    }
    ShowBusy();
}

void CMainWnd::OnClick(TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    const std::wstring name = sender->GetName();
    if (name == L"closebtn") {
        if (GetParam("setting_is_close_min") == "1") {
            m_tray->MinimizeToTray();
        } else {
            AskQuit(m_hWnd, m_link);
        }
    } else if (name == L"minbtn" || name == L"maxbtn" || name == L"restorebtn") {
        SendMessage(WM_SYSCOMMAND, name == L"minbtn" ? SC_MINIMIZE : name == L"maxbtn" ? SC_MAXIMIZE : SC_RESTORE, 0);
    } else if (IsSlip(m_pm, sender)) {
        LOG_INFO("click on " << CDovatrekString::UnicodeToUtf8(name)
                             << " right after the page changed under it: ignored");
    } else if (name == L"quitbtn") {
        AskQuit(m_hWnd, m_link);
    } else if (name == L"main_status_recall") {
        m_cards->Recall();
    } else if (m_listTools->OnClick(name)) {
    } else if (name.rfind(L"print_history_", 0) == 0) {
        m_history->OnClick(sender);
    } else if (m_orderList->OnClick(name, sender) || m_orderDetail->OnClick(name, sender)) {
    } else if (name == L"main_notice_close") {
        m_noticeBar->Hide();
    } else if (m_counters->OnClick(name, sender)) {
    } else if (name == L"setting_logout") {
        if (AskConfirm(m_hWnd, L"退出登录", L"确定退出登录？退出后将不再接收新订单。") && SignOutToLogin()) Close(1);
    } else if (name.rfind(L"setting_", 0) == 0) {
        m_settings->OnClick(sender);
    }
}

void CMainWnd::OnSelectChanged(TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName();
    if (name == L"main_waimai") {
        SelectSwitchPage(0);
    } else if (name == L"main_setting") {
        SelectSwitchPage(2);
        m_settings->OnShown();
    } else if (name == L"main_contact") {
        SelectSwitchPage(3);
    } else if (name == L"main_history") {
        SelectSwitchPage(4);
        m_history->Open();
    } else if (!m_listTools->OnListSwitch(name)) {
        m_settings->OnPageSwitch(name);
    }
}

void CMainWnd::SelectSwitchPage(int page) {
    auto* tab = m_pm.FindControl<CTabLayoutUI>(L"switch");
    if (tab && tab->GetCurSel() != page) {
        ++m_view;
        tab->SelectItem(page);
        // A field on the page left behind would keep the keys meant for this one.
        CControlUI* focus = m_pm.GetFocus();
        if (focus && !focus->IsVisible()) m_pm.SetFocus(nullptr);
    }
}

void CMainWnd::ShowNotice(const std::wstring& text, bool bSuccess, bool bStay) {
    if (m_noticeBar) m_noticeBar->Show(text, bSuccess, bStay);
}

void CMainWnd::StartRequest(std::function<Apply()> request) {
    windowrequests::Start(m_hWnd, std::move(request));
    ShowBusy();
}

void CMainWnd::StartBackgroundRequest(std::function<Apply()> request) {
    windowrequests::StartBackground(m_hWnd, std::move(request));
    ShowBusy();
}

void CMainWnd::ShowBusy() {
    if (CControlUI* busy = m_pm.FindControl(L"main_busy")) busy->SetVisible(windowrequests::Pending(m_hWnd) > 0);
}

void CMainWnd::ScheduleListRefresh(UINT delay_ms) {
    if (m_orderList) m_orderList->ScheduleRefresh(delay_ms);
}

void CMainWnd::AlertHandled(const std::string& id) { m_alert->Handled(id); }

void CMainWnd::PrintOrder(const std::string& id, const std::string& order_no, const std::string& restaurant_number,
                          CControlUI* button) {
    m_print->Print(id, order_no, restaurant_number, button);
}

void CMainWnd::OpenOrderFromNotice(const std::string& id, const std::string& order_no) {
    m_feed->OpenOrder(id, order_no);
}

void CMainWnd::OnNoticeEvent(const std::string& key, const std::string& action) {
    if (!m_watch->OnEvent(key, action)) m_printerFaults->OnEvent(key, action);
}

void CMainWnd::OnConfirmationEnded(const std::string& id, bool accepted) { m_feed->OnConfirmationEnded(id, accepted); }

std::vector<JournalEntry> CMainWnd::OrderPrintJobs(const std::string& id) {
    CMessagePush* push = m_link.Get();
    return push ? push->GetOrderPrintJobs(id) : std::vector<JournalEntry>();
}
