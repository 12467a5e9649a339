// A printer that cannot print while tickets wait for it is an event: after
// 10 s a card says so, the alert rings once; when it prints again the card
// says that and goes 5 s later.
#include "ui/controls/printhistoryui.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "base/params.h"
#include "print/settings/chufangprinter.h"
#include "ui/windows/cmainwnd.h"
#include "ui/windows/desktopnotes.h"
#include "ui/windows/cnewordernoticewnd.h"
#include "ui/windows/printhistorypage.h"

namespace {

constexpr char kPrinterKey[] = "printer:";
constexpr int kHistoryPage = 4;

// A kitchen printer by the name the kitchen calls it, without its address.
std::wstring ShortName(const PrintTargetStatus& printer) {
    if (printer.target.rfind(kChufangTarget, 0) == 0) {
        const std::string date = printer.target.substr(sizeof(kChufangTarget) - 1);
        for (const ChufangPrinter& kitchen : GetChufangPrinterList()) {
            if (kitchen.date == date) return CDovatrekString::Utf8ToUnicode(kitchen.name);
        }
    }
    return CDovatrekString::Utf8ToUnicode(printer.name);
}

}  // namespace

void CMainWnd::WatchPrinterFaults() {
    if (!m_link.Get()) return;
    std::vector<PrinterFaultWatch::Printer> printers;
    for (const PrintTargetStatus& printer : m_link.Get()->GetPrinterStatus()) {
        printers.push_back(PrinterFaultWatch::Printer{printer.target, ShortName(printer),
                                                      PrinterStatusText(printer.status), PrinterAlert(printer),
                                                      printer.waiting});
    }
    for (const PrinterFaultWatch::Change& change : m_printerFaults.Look(printers, PrinterFaultWatch::Clock::now())) {
        LOG_INFO("printer " << change.card.target
                            << (change.kind == PrinterFaultWatch::Change::kRaised ? " can't print with tickets waiting"
                                                                                   : " prints again"));
        m_notes->NotePrinter(change.card.target, change.card.text, change.kind == PrinterFaultWatch::Change::kRecovered);
        if (change.kind != PrinterFaultWatch::Change::kRaised) continue;
        m_printerCardsClosed.erase(change.card.target);
        if (GetParam("setting_is_new_waimai_voice") == "1") m_link.Get()->AddVoiceTask(std::string());
    }
    // A card gone from a shown pop-up, or with the pop-up, was closed by the cashier.
    for (const std::string& target : m_printerCardsShown) {
        if (!m_cards->Shown() || !m_cards->Shown()->HasEvent(kPrinterKey + target)) m_printerCardsClosed.insert(target);
    }
    std::set<std::string> listed;
    std::set<std::string> wanted;
    for (const PrinterFaultWatch::Card& card : m_printerFaults.Cards()) {
        listed.insert(card.target);
        if (m_printerCardsClosed.count(card.target) || !m_cards->Popup()) continue;
        wanted.insert(card.target);
        CNewOrderNoticeWnd::EventCard event;
        event.key = kPrinterKey + card.target;
        event.title = card.text;
        event.detail = card.recovered ? L"等待的小票正在打印" : L"恢复后会自动补打，也可在打印记录中处理";
        event.buttons = {{"history", L"打印记录"}, {"close", L"知道了"}};
        event.first = true;
        m_cards->Shown()->ShowEvent(event);
    }
    // A fault that is over takes its card and the cashier's "知道了" with it.
    for (auto it = m_printerCardsClosed.begin(); it != m_printerCardsClosed.end();) {
        it = listed.count(*it) ? std::next(it) : m_printerCardsClosed.erase(it);
    }
    for (const std::string& target : m_printerCardsShown) {
        if (!wanted.count(target) && m_cards->Shown()) m_cards->Shown()->RemoveEvent(kPrinterKey + target);
    }
    m_printerCardsShown = wanted;
}

void CMainWnd::OnNoticeEvent(const std::string& key, const std::string& action) {
    if (OnWatchedEvent(key, action) || key.rfind(kPrinterKey, 0) != 0) return;
    const std::string target = key.substr(sizeof(kPrinterKey) - 1);
    m_printerCardsClosed.insert(target);
    m_printerCardsShown.erase(target);
    if (m_cards->Shown()) m_cards->Shown()->RemoveEvent(key);
    if (action != "history") return;
    if (!::IsWindowVisible(m_hWnd) || ::IsIconic(m_hWnd)) SendMessage(WM_TRAYICON, 0, WM_LBUTTONDOWN);
    ::SetForegroundWindow(m_hWnd);
    if (auto* history = m_pm.FindControl<COptionUI>(L"main_history")) history->Selected(true);
    SelectSwitchPage(kHistoryPage);
    m_history->Refresh(true);
}
