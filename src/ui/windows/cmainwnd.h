#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "attention/alertschedule.h"
#include "attention/listwatch.h"
#include "attention/printerfaultwatch.h"
#include "attention/trayattention.h"
#include "api/cwaimaiorder.h"
#include "platform/ui/uilib.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/newordercards.h"
#include "ui/windows/signinlink.h"

class AlertSound;
struct MessagePushOptions;
class NewOrderInbox;
class CWaimaiOrderInfoUI;
class CWaimaiOrderItemUI;
class OrderListUI;
class OrderSearchBox;
class DaySummaryPage;
class OfflineOrders;
class OrderSettingPage;
class AlertSettingPage;
class ShouyinPrinterPage;
class ChufangPrinterPage;
class SystemSettingPage;
class OrderTabCounts;
class OrderDetailPage;
class OrderListPage;
class ShopCounters;
class NoticeBar;
class DesktopNotes;
class WorkspaceKeys;
class PrintHistoryPage;
class StatusStrip;
class CashierPrint;

namespace qv::os {
class SoundPlayer;
class TrayIcon;
}

// Commands of the tray menu: "退出" and "显示主窗口".
constexpr UINT IDM_TRAY_EXIT = 10002;
constexpr UINT IDM_TRAY_SHOW = 10003;

// The cashier's workspace after sign-in, built from "main.xml" and shown
// maximised: caption buttons, the takeout, settings and contact tabs, the
// order list and detail pages, and the tray. It runs the dispatcher of this
// sign-in from InitWindow until it is destroyed.
class CMainWnd : public CWindowWnd, public INotifyUI, private MainFrame, private NewOrderCards::Host {
public:
    CMainWnd();
    ~CMainWnd() override;

    // How long after a layout change a click on an order's button does
    // nothing (500 ms); tests that click as fast as a program can shorten it.
    static void SetSlipWindow(std::chrono::milliseconds window);
    // The sound device the alert plays on; null: the desktop's (tests record
    // or fail plays with their own).
    static void SetAlertDevice(std::shared_ptr<qv::os::SoundPlayer> device);
    // How often the refund and cancelled lists are looked at (30 s); zero
    // looks never (tests that count requests or cards).
    static void SetListWatchInterval(std::chrono::milliseconds interval);

    void Notify(TNotifyUI& msg) override;
    void InitWindow();
    // Fills the settings page from the settings store; the kitchen printer
    // rows follow once the category fetch is answered.
    void InitSettingStatus();

protected:
    const wchar_t* GetWindowClassName() const override;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

    LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnTrayIcon(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);

    void OnClick(TNotifyUI& msg);
    void OnSelectChanged(TNotifyUI& msg);
    // "itemselect" of the settings page's combo boxes.
    void OnItemSelect(TNotifyUI& msg);
    // A settings sub-page (index in "setting_switch") came into view.
    void OnSettingPageShown(int page);
    // Every click on a control named "setting_..." except "setting_logout".
    void OnSettingClick(TNotifyUI& msg);
    // Orders wait in the inbox (cmainwnd_neworder.cpp): takes them into the
    // pop-up and refreshes the new-order list where the cashier sees page 1.
    void OnNewOrders();
    // The dispatcher's options: new orders go to the inbox and wake this window.
    void WatchNewOrders(MessagePushOptions& options);
    // A button of an event card (a printer's, a refund's, a cancellation's).
    void OnNoticeEvent(const std::string& key, const std::string& action) override;
    // The refund and cancelled lists' watch (cmainwnd_watch.cpp); false when
    // the key is none of its cards'.
    void StartListWatch();
    void WatchLists();
    void KeepWatchedRow(const WatchedRow& row);
    // Orders waiting on the new-order list ring and count; ones gone from it were handled elsewhere.
    void OnNewListLooked(const std::vector<WatchedRow>& rows, int count);
    void OnRefundRequest(const WatchedRow& row);
    void OnRefundAnswered(const std::string& id);
    void OnOrderCancelled(const WatchedRow& row, bool first_look);
    bool OnWatchedEvent(const std::string& key, const std::string& action);
    // Printers that cannot print with tickets waiting (cmainwnd_printerfaults.cpp),
    // looked at on each status tick.
    void WatchPrinterFaults();
    void OpenOrderFromNotice(const std::string& id, const std::string& order_no) override;
    // The automatic confirmation of a new order ended, or a card's "接单" was taken.
    void OnConfirmationEnded(const std::string& id, bool accepted) override;
    std::vector<JournalEntry> OrderPrintJobs(const std::string& id) override;
    // The alert (cmainwnd_alert.cpp): the player the dispatcher rings with,
    // the rings again for orders nobody accepted, and a sound that fails.
    std::shared_ptr<qv::os::SoundPlayer> MakeAlertSound();
    void RingForWaitingOrders();
    void OnAlertPlayed(bool ok);
    // A person acted on the order: it rings no more.
    void AlertHandled(const std::string& id) override;

    // "复制诊断信息" on the version page (cmainwnd_support.cpp).
    void CopyDiagnostics();
    void MinimizeToTray();
    // The icon's count, attention look and tip (cmainwnd_tray.cpp): the push
    // link, the tickets waiting, and what waits for a person.
    TrayLook TrayLookNow();
    // Shows the icon as TrayLookNow says; false without a notification area.
    bool ShowTrayIcon();
    void ShowFromTray();
    // The cashier's ways out: with tickets still waiting for a printer it
    // asks once first. False when the cashier chose to stay.
    bool AskQuit();
    void Quit();
    void Logout();

private:
    void PrintOrder(const std::string& id, const std::string& order_no, const std::string& restaurant_number,
                    CControlUI* button) override;
    // The notice bar under the tabs: a failure stays until dismissed or
    // superseded, a success goes after a moment, unless `bStay`.
    void ShowNotice(const std::wstring& text, bool bSuccess = false, bool bStay = false) override;
    void ScheduleListRefresh(UINT delay_ms) override;
    // A click on an order's button right after the buttons under the
    // pointer moved (rows removed, buttons swapped) is taken as a slip
    // (cmainwnd_slips.cpp).
    bool IsSlip(CControlUI* sender) const;
    void SelectSwitchPage(int page) override;
    void SwapCaptionButtons(bool bZoomed);
    // What the pages ask of the window (cmainwnd_frame.cpp).
    void StartRequest(std::function<Apply()> request) override;
    void StartBackgroundRequest(std::function<Apply()> request) override;
    unsigned Moves() const override { return m_view; }
    void NoteMove() override { ++m_view; }
    // "main_busy" shows while any request of this window is unanswered.
    void ShowBusy();

    OrderListUI* OrderList() const;
    CWaimaiOrderInfoUI* OrderInfoPage() const;

    CPaintManagerUI m_pm;
    CButtonUI* m_pCloseBtn = nullptr;
    CButtonUI* m_pMaxBtn = nullptr;
    CButtonUI* m_pRestoreBtn = nullptr;
    CButtonUI* m_pMinBtn = nullptr;
    // The notification-area icon while the window is hidden in the tray.
    std::unique_ptr<qv::os::TrayIcon> m_nid;
    SignInLink m_link;
    // Shared with the dispatcher's workers, which outlive this window.
    std::shared_ptr<NewOrderInbox> m_newOrders;
    std::unique_ptr<NewOrderCards> m_cards;
    // When orders nobody accepted ring again.
    AlertSchedule m_alerts;
    std::shared_ptr<AlertSound> m_alertSound;
    std::unique_ptr<DesktopNotes> m_notes;
    PrinterFaultWatch m_printerFaults;
    ListWatch m_listWatch;
    // A look at the lists is under way; the lists were looked at once; the
    // push link's change time then.
    bool m_watching = false;
    bool m_watchedOnce = false;
    std::int64_t m_watchedLinkSince = 0;
    // The rows of the refund and cancellation cards, for their buttons, oldest first.
    std::map<std::string, WatchedRow> m_watchedRows;
    std::deque<std::string> m_watchedRowIds;
    // Printers' cards the cashier closed, until their fault is over, and
    // those on the pop-up now.
    std::set<std::string> m_printerCardsClosed;
    std::set<std::string> m_printerCardsShown;
    // Refund requests waiting for the shop at the watch's last look; -1 before it.
    int m_refundsWaiting = -1;
    // Why the alert cannot be played; empty while it plays.
    std::wstring m_soundFailure;
    // Counts the cashier's moves (another list, page or tab): an answer
    // asked for before the last move is dropped.
    unsigned m_view = 0;
    std::unique_ptr<ShopCounters> m_counters;
    std::unique_ptr<NoticeBar> m_noticeBar;
    std::unique_ptr<PrintHistoryPage> m_history;
    std::unique_ptr<StatusStrip> m_strip;
    std::unique_ptr<WorkspaceKeys> m_keys;
    // The first hide to the tray says the program still runs there.
    bool m_bTrayTold = false;
    std::unique_ptr<OrderSearchBox> m_searchBox;
    std::unique_ptr<CashierPrint> m_print;
    std::unique_ptr<DaySummaryPage> m_daySummary;
    std::unique_ptr<OfflineOrders> m_offline;
    // The order lists with their tab counts, and the detail page.
    std::unique_ptr<OrderTabCounts> m_tabCounts;
    std::unique_ptr<OrderDetailPage> m_orderDetail;
    std::unique_ptr<OrderListPage> m_orderList;
    // The settings tab's sub-pages.
    std::unique_ptr<OrderSettingPage> m_orderSetting;
    std::unique_ptr<AlertSettingPage> m_alertSetting;
    std::unique_ptr<ShouyinPrinterPage> m_shouyinSetting;
    std::unique_ptr<ChufangPrinterPage> m_chufangSetting;
    std::unique_ptr<SystemSettingPage> m_systemSetting;
};
