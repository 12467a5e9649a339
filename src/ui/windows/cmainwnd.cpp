#include "ui/windows/cmainwnd.h"

#include "ui/controls/dialogbuildercallbackex.h"
#include "ui/controls/orderlistui.h"
#include "ui/controls/waimaiorderinfoui.h"
#include "ui/controls/waimaiorderitemui.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "api/answerenvelope.h"
#include "api/cwaimaiorder.h"
#include "base/params.h"
#include "platform/os/desktop_notify.h"
#include "platform/os/tray.h"
#include "platform/ui/uitimer.h"
#include "ui/windows/alertsettingpage.h"
#include "ui/windows/cashierprint.h"
#include "ui/windows/cconfirmdlg.h"
#include "ui/windows/chufangprinterpage.h"
#include "ui/windows/cloginwnd.h"
#include "ui/windows/cmainwnd_timers.h"
#include "ui/windows/cnewordernoticewnd.h"
#include "ui/windows/daysummarypage.h"
#include "ui/windows/desktopnotes.h"
#include "ui/windows/noticebar.h"
#include "ui/windows/offlineorders.h"
#include "ui/windows/orderdetailpage.h"
#include "ui/windows/orderlistpage.h"
#include "ui/windows/printhistorypage.h"
#include "ui/windows/statusstrip.h"
#include "ui/windows/ordersettingpage.h"
#include "ui/windows/ordersearchbox.h"
#include "ui/windows/ordertabcounts.h"
#include "ui/windows/shopcounters.h"
#include "ui/windows/shouyinprinterpage.h"
#include "ui/windows/systemsettingpage.h"
#include "ui/async/windowrequests.h"
#include "ui/windows/workspacekeys.h"

namespace {

constexpr wchar_t kTitle[] = L"Quorvin收银软件";
constexpr UINT kIconResource = 101;
// The window's once-a-second chores: alerts, the printer-fault watch, the
// counters, the pop-up's cards.
constexpr UINT kStatusIntervalMs = 1000;
}  // namespace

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
        case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
        case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
        case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, bHandled); break;
        case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
        case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
        case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, bHandled); break;
        case WM_NCCALCSIZE: lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled); break;
        case WM_NCPAINT: lRes = OnNcPaint(uMsg, wParam, lParam, bHandled); break;
        case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
        case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
        case WM_TRAYICON: lRes = OnTrayIcon(uMsg, wParam, lParam, bHandled); break;
        case WM_TIMER:
            if (wParam == kNoticeTimer) {
                m_noticeBar->Hide();
            } else if (wParam == kListRefreshTimer) {
                if (m_orderList) m_orderList->OnRefreshTimer();
            } else if (wParam == kWatchTimer) {
                WatchLists();
            } else if (wParam == kSearchTimer) {
                if (m_searchBox) m_searchBox->OnTimer();
            } else if (wParam == kOfflineProbeTimer) {
                if (m_offline) m_offline->OnTimer();

            } else {
                m_cards->Refresh();
                RingForWaitingOrders();
                WatchPrinterFaults();
                m_counters->Refresh();
                m_cards->KeepInFront();
                if (m_nid && m_nid->IsVisible()) ShowTrayIcon();
            }
            break;
        default: bHandled = false; break;
    }
    if (bHandled) return lRes;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CMainWnd::OnCreate(UINT, WPARAM, LPARAM, bool&) {
    LONG style = ::GetWindowLong(m_hWnd, GWL_STYLE);
    style = (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    ::SetWindowLong(m_hWnd, GWL_STYLE, style);
    m_pm.Init(m_hWnd);
    CDialogBuilderCallbackEx callback;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"main.xml", &callback, &m_pm);
    if (root) {
        m_pm.AttachDialog(root);
        m_pm.AddNotifier(this);
    } else {
        LOG_INFO("the main window can't load main.xml ("
                 << CDovatrekString::UnicodeToUtf8(builder.GetLastError()) << ")");
    }
    InitWindow();
    return 0;
}

void CMainWnd::InitWindow() {
    m_pCloseBtn = m_pm.FindControl<CButtonUI>(L"closebtn");
    m_pMaxBtn = m_pm.FindControl<CButtonUI>(L"maxbtn");
    m_pRestoreBtn = m_pm.FindControl<CButtonUI>(L"restorebtn");
    m_pMinBtn = m_pm.FindControl<CButtonUI>(L"minbtn");
    m_noticeBar = std::make_unique<NoticeBar>(m_pm);
    windowrequests::OnAnswered(m_hWnd, [this] { ShowBusy(); });
    MainFrame& frame = *this;
    m_tabCounts = std::make_unique<OrderTabCounts>(m_pm);
    m_orderDetail = std::make_unique<OrderDetailPage>(m_pm, frame);
    m_orderList = std::make_unique<OrderListPage>(m_pm, frame, *m_orderDetail, *m_tabCounts);
    NewOrderCards::Host& cardsHost = *this;
    m_cards = std::make_unique<NewOrderCards>(m_pm, frame, cardsHost);
    m_print = std::make_unique<CashierPrint>(m_pm, frame, m_link);
    m_history = std::make_unique<PrintHistoryPage>(m_pm, frame, m_link);
    m_strip = std::make_unique<StatusStrip>(m_pm, m_link, *m_cards, *m_history);
    m_searchBox = std::make_unique<OrderSearchBox>(m_pm, [this] { return OrderList(); });
    m_offline = std::make_unique<OfflineOrders>(m_pm, [this] { return OrderList(); });
    m_daySummary = std::make_unique<DaySummaryPage>(m_pm);
    m_daySummary->Attach();
    m_keys = std::make_unique<WorkspaceKeys>(m_pm, frame, *m_searchBox, *m_cards, *m_orderList, *m_daySummary);
    m_orderList->Init();
    InitSettingStatus();
    // The new-order pop-up stays above the workspace: dialogs stand clear of it.
    SetDialogsAvoid([this] { return m_cards->Covered(); });
    MessagePushOptions options;
    WatchNewOrders(options);
    options.sound = MakeAlertSound();
    m_notes = std::make_unique<DesktopNotes>(DesktopNotes::Actions{
        [this](const CWaimaiOrder& order) { OpenOrderFromNotice(order.id, order.order_no); },
        [this](const CWaimaiOrder& order) { m_cards->Accept(order); },
        [this](const std::string& key, const std::string& action) { OnNoticeEvent(key, action); }});
    m_strip->Watch(options);
    m_link.Start(std::move(options));
    m_counters = std::make_unique<ShopCounters>(m_pm);
    m_counters->Start();
    m_strip->Refresh();
    ::SetTimer(m_hWnd, kStatusTimer, kStatusIntervalMs);
    StartListWatch();
    m_noticeBar->ShowDatabaseRepair();
}

LRESULT CMainWnd::OnClose(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    return 0;
}

LRESULT CMainWnd::OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled) {
    bHandled = false;
    // The dispatcher frees itself once its workers have left.
    m_link.Stop();
    windowrequests::OnAnswered(m_hWnd, nullptr);
    if (m_counters) m_counters->Stop();
    if (m_cards) m_cards->Close();
    SetDialogsAvoid(nullptr);
    m_nid.reset();
    return 0;
}

LRESULT CMainWnd::OnSize(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
    bHandled = false;
    // However the state changed (caption button, keyboard, window manager),
    // the caption shows the button that undoes it.
    if (wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED) SwapCaptionButtons(wParam == SIZE_MAXIMIZED);
    // How many lines the strip takes depends on the width.
    if (m_strip) m_strip->Refresh();
    if (m_cards) m_cards->MakeRoom();
    const SIZE corner = m_pm.GetRoundCorner();
    if (!::IsIconic(m_hWnd) && (corner.cx != 0 || corner.cy != 0)) {
        RECT rc;
        ::GetWindowRect(m_hWnd, &rc);
        HRGN region = ::CreateRoundRectRgn(0, 0, rc.right - rc.left + 1, rc.bottom - rc.top + 1, corner.cx, corner.cy);
        ::SetWindowRgn(m_hWnd, region, true);
    }
    return 0;
}

LRESULT CMainWnd::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
    bHandled = false;
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (!info) return 0;
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!::GetMonitorInfo(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor)) return 0;
    CDuiRect work(monitor.rcWork);
    work.Offset(-monitor.rcMonitor.left, -monitor.rcMonitor.top);
    if (work.right > screenWidth) work.right = screenWidth;
    if (work.bottom > screenHeight) work.bottom = screenHeight;
    info->ptMaxPosition.x = work.left;
    info->ptMaxPosition.y = work.top;
    info->ptMaxSize.x = work.right;
    info->ptMaxSize.y = work.bottom;
    return 0;
}

LRESULT CMainWnd::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
    if (::IsIconic(m_hWnd)) bHandled = false;
    // The workspace came to the front: the new-order pop-up goes above it again.
    if (wParam != 0 && m_cards) m_cards->KeepInFront();
    return wParam == 0 ? 1 : 0;
}

LRESULT CMainWnd::OnNcCalcSize(UINT, WPARAM, LPARAM, bool&) { return 0; }

LRESULT CMainWnd::OnNcPaint(UINT, WPARAM, LPARAM, bool&) { return 0; }

LRESULT CMainWnd::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&) { return FrameHitTest(m_hWnd, m_pm, lParam); }

LRESULT CMainWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool&) {
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        AskQuit();
        return 0;
    }
    const bool bZoomed = ::IsZoomed(m_hWnd);
    const LRESULT lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    if (::IsWindow(m_hWnd) && bZoomed != ::IsZoomed(m_hWnd)) SwapCaptionButtons(!bZoomed);
    return lRes;
}

void CMainWnd::SwapCaptionButtons(bool bZoomed) {
    if (CControlUI* max = m_pm.FindControl(L"maxbtn")) max->SetVisible(!bZoomed);
    if (CControlUI* restore = m_pm.FindControl(L"restorebtn")) restore->SetVisible(bZoomed);
}

void CMainWnd::MinimizeToTray() {
    // Without a notification area the icon could never bring the window
    // back: it is minimised instead of hidden.
    if (!qv::os::TrayIcon::IsAvailable()) {
        ::ShowWindow(m_hWnd, SW_MINIMIZE);
        return;
    }
    if (!m_nid) {
        m_nid = std::make_unique<qv::os::TrayIcon>();
        m_nid->SetNotifyWindow(m_hWnd, WM_TRAYICON);
    }
    if (!ShowTrayIcon()) {
        ::ShowWindow(m_hWnd, SW_MINIMIZE);
        return;
    }
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (!m_bTrayTold) {
        m_bTrayTold = true;
        m_nid->ShowMessage(kTitle, L"程序仍在托盘运行，新订单照常接收和打印");
    }
}

void CMainWnd::ShowFromTray() {
    if (m_nid) m_nid->Hide();
    ::ShowWindow(m_hWnd, SW_SHOW);
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

LRESULT CMainWnd::OnTrayIcon(UINT, WPARAM, LPARAM lParam, bool&) {
    if (static_cast<UINT>(lParam) == WM_LBUTTONDOWN) {
        ShowFromTray();
    } else if (static_cast<UINT>(lParam) == WM_RBUTTONDOWN) {
        POINT pt{0, 0};
        ::GetCursorPos(&pt);
        ::SetForegroundWindow(m_hWnd);
        HMENU menu = ::CreatePopupMenu();
        ::AppendMenu(menu, MF_STRING, IDM_TRAY_SHOW, L"显示主窗口");
        ::AppendMenu(menu, MF_SEPARATOR, 0, L"");
        ::AppendMenu(menu, MF_STRING, IDM_TRAY_EXIT, L"退出");
        const int cmd = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
        ::DestroyMenu(menu);
        if (cmd == static_cast<int>(IDM_TRAY_SHOW)) ShowFromTray();
        if (cmd == static_cast<int>(IDM_TRAY_EXIT) && AskQuit() && m_nid) m_nid->Hide();
    }
    return 0;
}

bool CMainWnd::AskQuit() {
    std::size_t waiting = 0;
    if (CMessagePush* push = m_link.Get()) {
        for (const PrintTargetStatus& printer : push->GetPrinterStatus()) waiting += printer.waiting;
    }
    // The journal resumes them at the next start, but only within the give-up time.
    if (waiting > 0 &&
        !AskConfirm(m_hWnd, L"退出程序",
                    L"还有 " + std::to_wstring(waiting) + L" 张未打印，确定退出？\n它们会在下次启动时接着打印（限 30 分钟内启动）。")) {
        LOG_INFO("quit cancelled, tickets waiting:" << waiting);
        return false;
    }
    Quit();
    return true;
}

void CMainWnd::Quit() { ::PostQuitMessage(0); }

void CMainWnd::Logout() {
    SetParam("setting_is_auto_login", "0", true);
    auto* login = new CLoginWnd();
    if (!login->Create(nullptr, L"Quorvin收银软件登录", UI_WNDSTYLE_DIALOG, 0, 0, 0, 0, 0)) {
        // With neither window left nothing could end the program.
        LOG_INFO("the login window can't be created; the program ends");
        delete login;
        Quit();
        return;
    }
    login->SetIcon(kIconResource);
    login->CenterWindow();
    ::ShowWindow(*login, SW_SHOWNORMAL);
    Close(1);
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
    } else if (msg.sType == L"itemselect") {
        OnItemSelect(msg);
    } else if (msg.sType == L"textchanged" && msg.pSender->GetName() == L"waimai_order_search" && m_searchBox) {
        m_offline->Leave(false);
        m_searchBox->OnTextChanged();
    }
    ShowBusy();
}

void CMainWnd::OnClick(TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    if (sender == m_pCloseBtn) {
        if (GetParam("setting_is_close_min") == "1") {
            MinimizeToTray();
        } else {
            AskQuit();
        }
        return;
    }
    if (sender == m_pMinBtn) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return;
    }
    if (sender == m_pMaxBtn) {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        return;
    }
    if (sender == m_pRestoreBtn) {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        return;
    }
    if (IsSlip(sender)) {
        LOG_INFO("click on " << CDovatrekString::UnicodeToUtf8(sender->GetName())
                             << " right after the page changed under it: ignored");
        return;
    }
    const std::wstring name = sender->GetName();
    if (name == L"quitbtn") {
        AskQuit();
        return;
    }
    if (name == L"main_status_recall") {
        m_cards->Recall();
        return;
    }
    if (name == L"setting_day_summary") {
        auto* tab = m_pm.FindControl<CTabLayoutUI>(L"switch");
        ++m_view;
        m_daySummary->Open(tab ? tab->GetCurSel() : 0);
        return;
    }
    if (name == L"day_summary_return") {
        SelectSwitchPage(m_daySummary->Back());
        return;
    }
    if (m_daySummary->OnClick(name)) return;
    if (name == L"waimai_order_list_local") {
        ++m_view;
        m_offline->Show();
        return;
    }
    if (m_offline->Active() && (name == L"waimai_order_list_last" || name == L"waimai_order_list_next")) {
        ++m_view;
        if (name == L"waimai_order_list_last") {
            m_offline->LastPage();
        } else {
            m_offline->NextPage();
        }
        return;
    }
    if (name == L"waimai_order_search_clear") {
        ++m_view;
        if (m_searchBox) m_searchBox->Clear(true);
        return;
    }
    if (name.rfind(L"print_history_", 0) == 0) {
        m_history->OnClick(sender);
        return;
    }
    if (m_orderList->OnClick(name, sender) || m_orderDetail->OnClick(name)) return;
    if (name == L"main_notice_close") {
        m_noticeBar->Hide();
    } else if (m_counters->OnClick(name, msg.pSender)) {
    } else if (name == L"waimai_order_info_page_return") {
        SelectSwitchPage(0);
        if (OrderListUI* list = OrderList()) list->Refresh();
    } else if (name == L"waimai_order_info_page_print") {
        if (CWaimaiOrderInfoUI* page = OrderInfoPage()) {
            const CWaimaiOrder& order = page->GetOrder();
            PrintOrder(order.id, order.order_no, order.restaurant_number, sender);
        }
    } else if (name == L"setting_logout") {
        if (AskConfirm(m_hWnd, L"退出登录", L"确定退出登录？退出后将不再接收新订单。")) Logout();
    } else if (name.rfind(L"setting_", 0) == 0) {
        OnSettingClick(msg);
    }
}

void CMainWnd::OnSelectChanged(TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName();
    static const wchar_t* const kLists[] = {L"waimai_open_switch",    L"waimai_confirmed_switch",
                                            L"waimai_delivery_switch", L"waimai_success_switch",
                                            L"waimai_fail_switch",     L"waimai_cancel_switch",
                                            L"waimai_refund_switch"};
    static const wchar_t* const kSettingPages[] = {L"setting_waimai_order_switch", L"setting_printer_switch",
                                                   L"setting_chufang_printer_switch", L"setting_system_switch",
                                                   L"setting_system_update"};
    if (name == L"main_waimai") {
        SelectSwitchPage(0);
        return;
    }
    if (name == L"main_setting") {
        SelectSwitchPage(2);
        if (auto* tab = m_pm.FindControl<CTabLayoutUI>(L"setting_switch")) OnSettingPageShown(tab->GetCurSel());
        return;
    }
    if (name == L"main_contact") {
        SelectSwitchPage(3);
        return;
    }
    if (name == L"main_history") {
        SelectSwitchPage(4);
        m_history->Open();
        return;
    }
    for (int i = 0; i < 7; ++i) {
        if (name != kLists[i]) continue;
        ++m_view;
        if (m_searchBox) m_searchBox->Clear(false);
        m_offline->Leave(false);
        m_orderList->ShowList(i + 1);
        return;
    }
    for (int i = 0; i < 5; ++i) {
        if (name != kSettingPages[i]) continue;
        auto* tab = m_pm.FindControl<CTabLayoutUI>(L"setting_switch");
        if (tab) tab->SelectItem(i);
        OnSettingPageShown(i);
        return;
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

OrderListUI* CMainWnd::OrderList() const { return m_pm.FindControl<OrderListUI>(L"orderlist"); }

CWaimaiOrderInfoUI* CMainWnd::OrderInfoPage() const {
    return m_pm.FindControl<CWaimaiOrderInfoUI>(L"waimaiorder_info_page");
}
