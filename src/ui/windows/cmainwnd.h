#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/uilib.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/newordercards.h"
#include "ui/windows/signinlink.h"
#include "ui/windows/traypresence.h"

class DesktopNotes;
class CashierPrint;
class NewOrderRings;
class NewOrderFeed;
class NoticeBar;
class OrderDetailPage;
class OrderListPage;
class OrderListTools;
class OrderTabCounts;
class PrinterFaultCards;
class PrintHistoryPage;
class RefundCancelWatch;
class SettingsTab;
class ShopCounters;
class StatusStrip;
class WorkspaceKeys;

// The cashier's workspace after sign-in, built from "main.xml" and shown
// maximised: the frame, the tabs, and the pages and watches it wires
// together. It runs the dispatcher of this sign-in from InitWindow until it
// is destroyed.
class CMainWnd : public CWindowWnd, public INotifyUI, private MainFrame, private NewOrderCards::Host {
public:
    CMainWnd();
    ~CMainWnd() override;

    void Notify(TNotifyUI& msg) override;
    void InitWindow();
    // New orders the dispatcher handed to this window so far: a test waits
    // on it for what arrives behind a log line.
    unsigned NewOrdersTaken() const;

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
    void OnSelectChanged(TNotifyUI& msg);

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
    std::unique_ptr<NewOrderRings> m_alert;
    std::unique_ptr<CashierPrint> m_print;
    std::unique_ptr<PrintHistoryPage> m_history;
    std::unique_ptr<StatusStrip> m_strip;
    std::unique_ptr<OrderListTools> m_listTools;
    std::unique_ptr<WorkspaceKeys> m_keys;
    std::unique_ptr<SettingsTab> m_settings;
    std::unique_ptr<DesktopNotes> m_notes;
    std::unique_ptr<NewOrderFeed> m_feed;
    std::unique_ptr<RefundCancelWatch> m_watch;
    std::unique_ptr<PrinterFaultCards> m_printerFaults;
    std::unique_ptr<TrayPresence> m_tray;
    std::unique_ptr<ShopCounters> m_counters;
};
