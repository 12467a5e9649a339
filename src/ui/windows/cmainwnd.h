#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/uilib.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/newordercards.h"
#include "ui/windows/signinlink.h"
#include "ui/windows/traypresence.h"

class DaySummaryPage;
class DesktopNotes;
class CashierPrint;
class NewOrderAlert;
class NewOrderFeed;
class NoticeBar;
class OfflineOrders;
class OrderDetailPage;
class OrderListPage;
class OrderSearchBox;
class OrderTabCounts;
class PrinterFaultCards;
class PrintHistoryPage;
class RefundCancelWatch;
class SettingsTab;
class ShopCounters;
class StatusStrip;
class WorkspaceKeys;

namespace qv::os {
class SoundPlayer;
}

// The cashier's workspace after sign-in, built from "main.xml" and shown
// maximised: the frame, the tabs, and the pages and watches it wires
// together. It runs the dispatcher of this sign-in from InitWindow until it
// is destroyed.
class CMainWnd : public CWindowWnd, public INotifyUI, private MainFrame, private NewOrderCards::Host {
public:
    CMainWnd();
    ~CMainWnd() override;

    // How long after a layout change a click on an order's button does
    // nothing (500 ms); tests that click as fast as a program can shorten it.
    static void SetSlipWindow(std::chrono::milliseconds window);
    // The sound device the alert plays on; null: the desktop's.
    static void SetAlertDevice(std::shared_ptr<qv::os::SoundPlayer> device);
    // How often the refund and cancelled lists are looked at (30 s); zero
    // looks never.
    static void SetListWatchInterval(std::chrono::milliseconds interval);

    void Notify(TNotifyUI& msg) override;
    void InitWindow();

protected:
    const wchar_t* GetWindowClassName() const override;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void OnCreate();
    void OnDestroy();
    void OnSize(WPARAM wParam);
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR timer);
    void OnClick(TNotifyUI& msg);
    // The cashier's way to the day summary, the offline orders and the search.
    bool OnListToolClick(const std::wstring& name);
    void OnSelectChanged(TNotifyUI& msg);
    void SwapCaptionButtons(bool bZoomed);

    // What the pages and the cards ask of the window.
    void ShowNotice(const std::wstring& text, bool bSuccess = false, bool bStay = false) override;
    void StartRequest(std::function<Apply()> request) override;
    void StartBackgroundRequest(std::function<Apply()> request) override;
    unsigned Moves() const override { return m_view; }
    void NoteMove() override { ++m_view; }
    void SelectSwitchPage(int page) override;
    void AlertHandled(const std::string& id) override;
    void ScheduleListRefresh(UINT delay_ms) override;
    void PrintOrder(const std::string& id, const std::string& order_no, const std::string& restaurant_number,
                    CControlUI* button) override;
    void OpenOrderFromNotice(const std::string& id, const std::string& order_no) override;
    void OnNoticeEvent(const std::string& key, const std::string& action) override;
    void OnConfirmationEnded(const std::string& id, bool accepted) override;
    std::vector<JournalEntry> OrderPrintJobs(const std::string& id) override;
    // "main_busy" shows while any request of this window is unanswered.
    void ShowBusy();

    CPaintManagerUI m_pm;
    SignInLink m_link;
    // Counts the cashier's moves (another list, page or tab): an answer
    // asked for before the last move is dropped.
    unsigned m_view = 0;
    std::unique_ptr<NoticeBar> m_noticeBar;
    std::unique_ptr<OrderTabCounts> m_tabCounts;
    std::unique_ptr<OrderDetailPage> m_orderDetail;
    std::unique_ptr<OrderListPage> m_orderList;
    std::unique_ptr<NewOrderCards> m_cards;
    std::unique_ptr<NewOrderAlert> m_alert;
    std::unique_ptr<CashierPrint> m_print;
    std::unique_ptr<PrintHistoryPage> m_history;
    std::unique_ptr<StatusStrip> m_strip;
    std::unique_ptr<OrderSearchBox> m_searchBox;
    std::unique_ptr<OfflineOrders> m_offline;
    std::unique_ptr<DaySummaryPage> m_daySummary;
    std::unique_ptr<WorkspaceKeys> m_keys;
    std::unique_ptr<SettingsTab> m_settings;
    std::unique_ptr<DesktopNotes> m_notes;
    std::unique_ptr<NewOrderFeed> m_feed;
    std::unique_ptr<RefundCancelWatch> m_watch;
    std::unique_ptr<PrinterFaultCards> m_printerFaults;
    std::unique_ptr<TrayPresence> m_tray;
    std::unique_ptr<ShopCounters> m_counters;
};
