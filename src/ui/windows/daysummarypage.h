#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "print/journal/daysummary.h"
#include "platform/ui/uilib.h"

// "今日汇总": a day's figures, from the order book at once and then checked
// against the server's lists in the background lane, printed as a slip
// ("打印日结") or written as CSV ("导出 CSV"). A page of the main window's
// "switch" layout, built from day_summary.xml.
class DaySummaryPage {
public:
    // Detail fetches for one summary come at most this often (5 a second).
    static constexpr UINT kDetailPauseMs = 200;

    explicit DaySummaryPage(CPaintManagerUI& pm);

    // Adds the page to the "switch" layout; false (logged) when its skin
    // cannot be built.
    bool Attach();
    // Shows the page with today's figures; `back` is the switch page the
    // return button goes to.
    void Open(int back);
    bool IsShown() const;
    // The switch page to go back to.
    int Back() const { return m_back; }
    // Clicks on the page's buttons; false for any other control.
    bool OnClick(const std::wstring& name);
    // "itemselect" of the day box; false for any other combo box.
    bool OnItemSelect(CControlUI* combo);

private:
    void Load(const std::string& day);
    // Checks the day against the server's lists in the background lane; one
    // check at a time, the latest load's once the running one ends.
    void CheckServer();
    void FillDays(const std::vector<std::string>& days);
    void Show();
    void ShowSource();
    void Print();
    void ExportCsv();
    void SetResult(const std::wstring& text, bool failed);
    HWND Window() const { return m_pm.GetPaintWindow(); }

    CPaintManagerUI& m_pm;
    CControlUI* m_page = nullptr;
    int m_back = 0;
    std::string m_day;
    std::vector<std::string> m_days;
    // Counts the loads: answers for an earlier day or load are dropped.
    unsigned m_load = 0;
    std::vector<DayOrder> m_orders;
    DaySummary m_summary;
    bool m_checking = false;
    bool m_serverBusy = false;
    // m_load as the background check sees it.
    std::shared_ptr<std::atomic<unsigned>> m_latestLoad = std::make_shared<std::atomic<unsigned>>(0);
    bool m_serverComplete = false;
    int m_missing = 0;
};
