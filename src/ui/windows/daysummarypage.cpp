/*
 * Fills the page that sums up one day's orders, and prints or exports that summary. Load blanks
 * the figures, then starts two passes: a quick one over the local order book and a slower one that
 * also asks the server, whose result replaces the first. Each Load takes a new number from m_load,
 * and results carrying an older number are dropped. Work handed to windowrequests uses captured
 * copies and changes page members only in the closure it returns through Apply. Attach must
 * succeed before Open does anything.
 */
#include "ui/windows/daysummarypage.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <thread>

#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "print/journal/daycsv.h"
#include "print/journal/daysource.h"
#include "print/journal/orderbook.h"
#include "api/orderbookday.h"
#include "print/journal/orderbookfeed.h"
#include "base/params.h"
#include "platform/ui/uicombo.h"
#include "platform/ui/uifiledialog.h"
#include "platform/ui/uilabel.h"
#include "platform/ui/uilist.h"
#include "print/layout/daysummaryslip.h"
#include "print/journal/printfigures.h"
#include "print/layout/shouyinslip.h"
#include "ui/async/windowrequests.h"

namespace {

using S = CDovatrekString;

constexpr int kRowHeight = 28;
// The best sellers' rows, a little denser so the hour bars fit under them at 768 pixels.
constexpr int kDishRowHeight = 26;
// Height of the tallest hour bar; the other bars are scaled against it.
constexpr int kBarRoom = 90;
constexpr int kStateWidth = 180;
constexpr DWORD kBarColour = 0xFFFF8A50;
constexpr DWORD kHeadColour = 0xFF66758A;

std::wstring Amount(double amount) { return S::Utf8ToUnicode(SummaryAmount(amount)); }

// A dash stands in for the average when there are no orders, which also avoids dividing by zero.
std::wstring Average(int orders, double takings) { return orders > 0 ? Amount(takings / orders) : L"-"; }

// A width of 0 sets no fixed width, so the layout decides it, and a colour of 0 leaves the label's
// own text colour in place.
CLabelUI* Cell(const std::wstring& text, int width, UINT align, DWORD colour = 0) {
    auto* label = new CLabelUI;
    label->SetText(text);
    if (width > 0) label->SetFixedWidth(width);
    label->SetTextStyle(align | DT_VCENTER | DT_SINGLELINE);
    if (colour != 0) label->SetTextColor(colour);
    return label;
}

CHorizontalLayoutUI* Line(std::initializer_list<CControlUI*> cells, int height = kRowHeight) {
    auto* line = new CHorizontalLayoutUI;
    line->SetFixedHeight(height);
    for (CControlUI* cell : cells) line->Add(cell);
    return line;
}

CContainerUI* Box(CPaintManagerUI& pm, const wchar_t* name) { return pm.FindControl<CContainerUI>(name); }

}  // namespace

DaySummaryPage::DaySummaryPage(CPaintManagerUI& pm) : m_pm(pm) {}

// Builds the page from its skin and adds it as one more tab. On failure m_page stays null, which
// IsShown and Open both check, so the rest of the window can go on without the page.
bool DaySummaryPage::Attach() {
    auto* tab = m_pm.FindControl<CTabLayoutUI>(L"switch");
    if (tab == nullptr) return false;
    CDialogBuilder builder;
    m_page = builder.Create(L"day_summary.xml", nullptr, &m_pm);
    if (m_page == nullptr) {
        LOG_INFO("the day summary page can't be built (" << S::UnicodeToUtf8(builder.GetLastError()) << ")");
        return false;
    }
    tab->Add(m_page);
    return true;
}

bool DaySummaryPage::IsShown() const {
    auto* tab = m_pm.FindControl<CTabLayoutUI>(L"switch");
    return m_page != nullptr && tab != nullptr && tab->GetCurSel() == tab->GetItemIndex(m_page);
}

void DaySummaryPage::Open(int back) {
    auto* tab = m_pm.FindControl<CTabLayoutUI>(L"switch");
    if (m_page == nullptr || tab == nullptr) return;
    // Opening the page again while it is up keeps the first value, so the place to go back to
    // isn't overwritten from the page itself.
    if (!IsShown()) m_back = back;
    tab->SelectItem(tab->GetItemIndex(m_page));
    SetResult(L"", false);
    // Each Open starts with today, even if another day was chosen earlier.
    Load(LocalDay(WallClockMs()));
}

void DaySummaryPage::Load(const std::string& day) {
    // Both passes carry this number. If day A is load 4 and the cashier picks day B, B becomes
    // load 5 and A's late results no longer match m_load.
    const unsigned load = ++m_load;
    m_day = day;
    m_checking = true;
    m_orders.clear();
    // Summing the emptied list resets the figures, so the previous day's numbers never stand under
    // the new day while the book is read.
    m_summary = SummarizeDay(day, m_orders);
    Show();
    // What the book holds shows at once; the server's lists may take a minute.
    windowrequests::Start(Window(), [this, load, day] {
        // Orders fetched a moment ago count as the book's, not as missing.
        orderbook::Flush();
        auto book = orderbook::Reader();
        // The server callbacks are left unset, which limits this pass to the local book.
        DaySources sources;
        sources.book = book.get();
        DayOrders orders = GatherDay(day, sources);
        // The reader may be null, in which case the day list is empty and FillDays still offers
        // today.
        std::vector<std::string> days = book ? book->Days() : std::vector<std::string>();
        const std::optional<PrintFigures> prints = DayPrintFigures(day, WallClockMs());
        return windowrequests::Apply([this, load, orders, days, prints] {
            if (load != m_load) return;
            // The day list is filled even when the server's result came first, because only this
            // pass reads it.
            FillDays(days);
            // The server's check came first and already holds more.
            if (!m_checking) return;
            m_orders = orders.orders;
            m_summary = SummarizeDay(m_day, m_orders);
            m_summary.prints = prints;
            Show();
        });
    });
    // Published before CheckServer, so that the new check finds its own number current, and a
    // check still running for an older load learns that it is no longer wanted.
    m_latestLoad->store(load);
    CheckServer();
}

// Runs at most one server check at a time. A Load made during a check returns from here at once;
// the running check starts the next one when it ends, so several quick changes of day lead to a
// single check of the latest.
void DaySummaryPage::CheckServer() {
    if (m_serverBusy) return;
    m_serverBusy = true;
    const unsigned load = m_load;
    const std::string day = m_day;
    // The latest load number is reached through its own captured pointer, so the worker can read
    // it without touching the page.
    windowrequests::StartBackground(Window(), [this, load, day, latest = m_latestLoad] {
        orderbook::Flush();
        auto book = orderbook::Reader();
        DaySources sources;
        sources.book = book.get();
        sources.list_page = FetchListPage;
        sources.detail = [](const std::string& id, const std::string& order_no, CWaimaiOrder& order) {
            return order.InitData(id, order_no);
        };
        sources.pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(kDetailPauseMs)); };
        // Asked during the gathering, so that work for a day the cashier has left can end early.
        sources.wanted = [load, latest] { return latest->load() == load; };
        DayOrders orders = GatherDay(day, sources);
        const std::optional<PrintFigures> prints = DayPrintFigures(day, WallClockMs());
        return windowrequests::Apply([this, load, orders, prints] {
            // Must be cleared before the retry below, or CheckServer would return at once and the
            // newer load would never be checked.
            m_serverBusy = false;
            // The cashier asked for another day or a fresh look meanwhile.
            if (load != m_load) return CheckServer();
            // From here on a book result for the same load is ignored, because Load's closure
            // tests this flag before it replaces the orders.
            m_checking = false;
            m_orders = orders.orders;
            m_missing = orders.missing;
            m_serverComplete = orders.server_complete;
            m_summary = SummarizeDay(m_day, m_orders);
            m_summary.missing = m_missing;
            m_summary.prints = prints;
            Show();
        });
    });
}

// Rebuilds the day list only when it has changed. Positions in m_days and in the combo must stay
// the same, since OnItemSelect turns the selected position straight into a day.
void DaySummaryPage::FillDays(const std::vector<std::string>& days) {
    auto* combo = m_pm.FindControl<CComboUI>(L"day_summary_day");
    if (combo == nullptr) return;
    std::vector<std::string> shown = days;
    const std::string today = LocalDay(WallClockMs());
    // Today is offered even when the book holds no order for it yet.
    if (std::find(shown.begin(), shown.end(), today) == shown.end()) shown.insert(shown.begin(), today);
    // Sorting through reverse iterators puts the greatest day string first.
    std::sort(shown.rbegin(), shown.rend());
    if (shown == m_days) return;
    m_days = shown;
    combo->RemoveAll();
    for (const std::string& day : m_days) {
        auto* item = new CListLabelElementUI();
        item->SetText(S::Utf8ToUnicode(day == today ? day + "（今天）" : day));
        combo->Add(item);
    }
    const auto it = std::find(m_days.begin(), m_days.end(), m_day);
    if (it != m_days.end()) combo->SelectItem(static_cast<int>(it - m_days.begin()), false, false);
}

// Redraws the whole page from m_summary. Rows are removed and rebuilt each time, so it can be
// called after every pass, and a part whose control is absent from the skin is skipped.
void DaySummaryPage::Show() {
    const DaySummary& s = m_summary;
    if (CContainerUI* states = Box(m_pm, L"day_summary_states")) {
        states->RemoveAll();
        // Figures stay beside their state on a wide screen, not across it.
        states->Add(Line({Cell(L"状态", kStateWidth, DT_LEFT, kHeadColour), Cell(L"单数", 70, DT_RIGHT, kHeadColour),
                          Cell(L"金额", 110, DT_RIGHT, kHeadColour), Cell(L"客单价", 100, DT_RIGHT, kHeadColour),
                          new CControlUI}));
        for (const DaySummary::State& state : s.states) {
            states->Add(Line({Cell(S::Utf8ToUnicode(state.status), kStateWidth, DT_LEFT),
                              Cell(std::to_wstring(state.orders), 70, DT_RIGHT),
                              Cell(Amount(state.takings), 110, DT_RIGHT),
                              Cell(Average(state.orders, state.takings), 100, DT_RIGHT), new CControlUI}));
        }
        states->Add(Line({Cell(L"合计", kStateWidth, DT_LEFT, 0xFF1F2D3D), Cell(std::to_wstring(s.orders), 70, DT_RIGHT),
                          Cell(Amount(s.takings), 110, DT_RIGHT, 0xFFE4572E),
                          Cell(Average(s.orders, s.takings), 100, DT_RIGHT), new CControlUI}));
        // The two extra rows are the heading and the total: with three states the height is (3 +
        // 2) * 28 + 16 = 156.
        states->SetFixedHeight(static_cast<int>(s.states.size() + 2) * kRowHeight + 16);
    }
    const auto set = [this](const wchar_t* name, const std::wstring& text) {
        if (CControlUI* label = m_pm.FindControl(name)) label->SetText(text);
    };
    set(L"day_summary_refunds", L"同意退款：" + std::to_wstring(s.refunds) + L" 单，" + Amount(s.refunded) + L" 元");
    set(L"day_summary_cancelled",
        L"已取消：" + std::to_wstring(s.cancelled) + L" 单，" + Amount(s.cancelled_amount) + L" 元");
    set(L"day_summary_kinds",
        L"外卖配送 " + std::to_wstring(s.delivery) + L" 单 · 到店自取 " + std::to_wstring(s.pickup) + L" 单");
    set(L"day_summary_average", L"平均每单：" + Average(s.orders, s.takings) + L" 元");
    if (s.prints) {
        set(L"day_summary_prints", L"出票 " + std::to_wstring(s.prints->printed) + L" 张（其中重打 " +
                                       std::to_wstring(s.prints->reprints) + L"） · 补打 " +
                                       std::to_wstring(s.prints->marked) + L" 张 · 未打印 " +
                                       std::to_wstring(s.prints->failed) + L" 张");
    } else {
        set(L"day_summary_prints", L"打印记录已清理");
    }
    if (CContainerUI* dishes = Box(m_pm, L"day_summary_dishes")) {
        dishes->RemoveAll();
        dishes->Add(Line({Cell(L"热销菜品", 0, DT_LEFT, kHeadColour), Cell(L"数量", 80, DT_RIGHT, kHeadColour)},
                         kDishRowHeight));
        for (std::size_t i = 0; i < s.dishes.size(); ++i) {
            wchar_t quantity[32];
            // %g drops trailing zeros, so 2.0 shows as 2 and 1.5 stays 1.5.
            std::swprintf(quantity, 32, L"%g", s.dishes[i].quantity);
            dishes->Add(Line({Cell(std::to_wstring(i + 1), 28, DT_LEFT, kHeadColour),
                              Cell(S::Utf8ToUnicode(s.dishes[i].name), 0, DT_LEFT), Cell(quantity, 80, DT_RIGHT)},
                             kDishRowHeight));
        }
        if (s.dishes.empty()) dishes->Add(Line({Cell(L"（无）", 0, DT_LEFT, kHeadColour)}, kDishRowHeight));
    }
    if (CContainerUI* hours = Box(m_pm, L"day_summary_hours")) {
        hours->RemoveAll();
        // At least 1, so that a day without orders doesn't divide by zero below.
        const int most = std::max(1, *std::max_element(s.per_hour.begin(), s.per_hour.end()));
        // The 20 above the bar room holds the 18 high figure over the tallest bar, with 2 to
        // spare.
        hours->SetFixedHeight(kBarRoom + 20);
        for (int hour = 0; hour < 24; ++hour) {
            const int count = s.per_hour[hour];
            auto* column = new CVerticalLayoutUI;
            // This blank control has no fixed height and takes up what is left, which pushes the
            // figure and bar down so that all the bars stand on one line.
            column->Add(new CControlUI);
            auto* figure = Cell(count > 0 ? std::to_wstring(count) : L"", 0, DT_CENTER, kHeadColour);
            figure->SetFixedHeight(18);
            figure->SetFont(4);
            column->Add(figure);
            auto* bar = new CControlUI;
            // With a busiest hour of 12 orders, 4 orders give 90 * 4 / 12 = 30. A small count is
            // raised to 2, so that it still differs from the line of 1 drawn for an empty hour.
            bar->SetFixedHeight(count > 0 ? std::max(2, kBarRoom * count / most) : 1);
            bar->SetBkColor(count > 0 ? kBarColour : 0xFFE6E9EE);
            bar->SetToolTip(std::to_wstring(hour) + L" 时：" + std::to_wstring(count) + L" 单");
            column->Add(bar);
            hours->Add(column);
        }
    }
    ShowSource();
}

// Says where the figures come from. Until the server check for this load ends, only the book's
// count is given; the missing orders and an unreachable server are mentioned after it, when those
// values belong to the day shown.
void DaySummaryPage::ShowSource() {
    const DaySummary& s = m_summary;
    std::wstring text = S::Utf8ToUnicode(m_day) + L"：本地记录 " + std::to_wstring(s.from_book) + L" 单";
    if (m_checking) {
        text += L" · 正在向服务器核对…";
    } else {
        text += L"，服务器补全 " + std::to_wstring(s.from_server) + L" 单";
        if (m_missing > 0) text += L"，另有 " + std::to_wstring(m_missing) + L" 单未能取得";
        if (!m_serverComplete) text += L" · 服务器不可用，未能核对全部";
    }
    if (CControlUI* label = m_pm.FindControl(L"day_summary_source")) label->SetText(text);
}

bool DaySummaryPage::OnClick(const std::wstring& name) {
    if (name == L"day_summary_refresh") {
        SetResult(L"", false);
        Load(m_day);
    } else if (name == L"day_summary_print") {
        Print();
    } else if (name == L"day_summary_csv") {
        ExportCsv();
    } else {
        // The name is none of this page's buttons, and false tells the caller that the click is
        // still unhandled.
        return false;
    }
    return true;
}

bool DaySummaryPage::OnItemSelect(CControlUI* control) {
    auto* combo = dynamic_cast<CComboUI*>(control);
    if (combo == nullptr || combo->GetName() != L"day_summary_day") return false;
    const int item = combo->GetCurSel();
    // The position can be -1 when nothing is selected. Choosing the day already shown is ignored,
    // so it doesn't start another load; the refresh button does that.
    if (item >= 0 && item < static_cast<int>(m_days.size()) && m_days[item] != m_day) {
        SetResult(L"", false);
        Load(m_days[item]);
    }
    return true;
}

void DaySummaryPage::Print() {
    // The slip is printed from a copy, so a load that finishes meanwhile can't change the figures
    // halfway. The printer settings are likewise read before the work starts.
    const DaySummary summary = m_summary;
    const ShouyinPrinterSetting where = GetShouyinPrinterSetting();
    const std::string guige = GetParam("setting_printer_guige");
    // Stays disabled until the outcome is back, so a second click can't print the summary twice.
    if (CControlUI* button = m_pm.FindControl(L"day_summary_print")) button->SetEnabled(false);
    SetResult(L"正在打印…", false);
    windowrequests::Start(Window(), [this, summary, where, guige] {
        const std::string outcome = PrintDaySummary(summary, where, guige);
        return windowrequests::Apply([this, outcome] {
            if (CControlUI* button = m_pm.FindControl(L"day_summary_print")) button->SetEnabled(true);
            // The outcome is either kSlipSent or the text of what went wrong, which is shown to
            // the cashier as it is.
            const bool sent = outcome == kSlipSent;
            SetResult(sent ? L"日结已发送到小票打印机" : L"打印日结失败：" + S::Utf8ToUnicode(outcome), !sent);
        });
    });
}

void DaySummaryPage::ExportCsv() {
    const char* home = std::getenv("HOME");
    // Without HOME the suggestion is a bare file name; with HOME set to /home/till it begins
    // "/home/till/日结-".
    const std::wstring suggested = S::Utf8ToUnicode((home ? std::string(home) + "/" : "") + "日结-" + m_day + ".csv");
    const std::wstring chosen = ChooseSaveFileName(Window(), L"导出 CSV", suggested, L"CSV 文件 (*.csv)");
    // An empty name means that no file was chosen, so nothing is written and the result line stays
    // as it was.
    if (chosen.empty()) return;
    std::string error;
    const std::string path = S::UnicodeToUtf8(chosen);
    // These are the orders that m_summary was summed from, so the file agrees with the figures on
    // the page at that moment.
    if (SaveDayCsv(path, m_orders, error)) {
        SetResult(L"已导出 " + std::to_wstring(m_orders.size()) + L" 单：" + chosen, false);
    } else {
        SetResult(L"导出失败：" + S::Utf8ToUnicode(error), true);
    }
}

void DaySummaryPage::SetResult(const std::wstring& text, bool failed) {
    CControlUI* label = m_pm.FindControl(L"day_summary_result");
    if (label == nullptr) return;
    label->SetText(text);
    // The tooltip repeats the text, so that a long path or error can be read in full even where
    // the label is too narrow.
    label->SetToolTip(text);
    // The text colour belongs to labels, so a skin that uses another kind of control here still
    // gets the text, without the red for failures.
    if (auto* shown = dynamic_cast<CLabelUI*>(label)) shown->SetTextColor(failed ? 0xFFE5484D : 0xFF909399);
}
