/*
 * Turns the printers' states into cards on the order pop-up. On each tick Look feeds the states to
 * m_faults, announces what changed, then brings the pop-up in line with m_faults.Cards(). m_shown
 * holds the cards put up by the last pass and m_closed those the cashier dismissed; OnEvent
 * updates both when a button is pressed.
 */
#include "ui/windows/printerfaultcards.h"

#include "ui/controls/printhistoryui.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "base/params.h"
#include "print/settings/chufangprinter.h"
#include "ui/windows/cnewordernoticewnd.h"
#include "ui/windows/desktopnotes.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/newordercards.h"
#include "ui/windows/printhistorypage.h"
#include "ui/windows/signinlink.h"

namespace {

constexpr char kPrinterKey[] = "printer:";
constexpr int kHistoryPage = 4;

// A kitchen printer by the name the kitchen calls it, without its address.
std::wstring ShortName(const PrintTargetStatus& printer) {
    // What follows the prefix is matched with a kitchen printer's `date`. A printer not in the
    // list keeps the name from its status.
    if (printer.target.rfind(kChufangTarget, 0) == 0) {
        const std::string date = printer.target.substr(sizeof(kChufangTarget) - 1);
        for (const ChufangPrinter& kitchen : GetChufangPrinterList()) {
            if (kitchen.date == date) return CDovatrekString::Utf8ToUnicode(kitchen.name);
        }
    }
    return CDovatrekString::Utf8ToUnicode(printer.name);
}

}  // namespace

void PrinterFaultCards::Look() {
    CMessagePush* push = m_link.Get();
    // While there is no push object, cards and both sets stay as they are.
    if (!push) return;
    std::vector<PrinterFaultWatch::Printer> printers;
    for (const PrintTargetStatus& printer : push->GetPrinterStatus()) {
        printers.push_back(PrinterFaultWatch::Printer{printer.target, ShortName(printer),
                                                      PrinterStatusText(printer.status), PrinterAlert(printer),
                                                      printer.waiting});
    }
    for (const PrinterFaultWatch::Change& change : m_faults.Look(printers, PrinterFaultWatch::Clock::now())) {
        LOG_INFO("printer " << change.card.target
                            << (change.kind == PrinterFaultWatch::Change::kRaised ? " can't print with tickets waiting"
                                                                                   : " prints again"));
        m_notes.NotePrinter(change.card.target, change.card.text, change.kind == PrinterFaultWatch::Change::kRecovered);
        if (change.kind != PrinterFaultWatch::Change::kRaised) continue;
        // A new fault shows its card again even if the cashier closed the last one.
        m_closed.erase(change.card.target);
        if (GetParam("setting_is_new_waimai_voice") == "1") push->AddVoiceTask(std::string());
    }
    // A card gone from a shown pop-up, or with the pop-up, was closed by the cashier.
    for (const std::string& target : m_shown) {
        // Must run before m_shown is replaced below: it still holds the last pass's cards, and a
        // missing one is how a closed card is noticed.
        if (!m_cards.Shown() || !m_cards.Shown()->HasEvent(kPrinterKey + target)) m_closed.insert(target);
    }
    std::set<std::string> listed;
    std::set<std::string> wanted;
    for (const PrinterFaultWatch::Card& card : m_faults.Cards()) {
        listed.insert(card.target);
        // The order matters: Popup() is not asked for on behalf of a card the cashier closed.
        if (m_closed.count(card.target) || !m_cards.Popup()) continue;
        wanted.insert(card.target);
        CNewOrderNoticeWnd::EventCard event;
        event.key = kPrinterKey + card.target;
        event.title = card.text;
        event.detail = card.recovered ? L"等待的小票正在打印" : L"恢复后会自动补打，也可在打印记录中处理";
        event.buttons = {{"history", L"打印记录"}, {"close", L"知道了"}};
        event.first = true;
        m_cards.Shown()->ShowEvent(event);
    }
    // A fault that is over takes its card and the cashier's "知道了" with it.
    for (auto it = m_closed.begin(); it != m_closed.end();) {
        // erase returns the next element, so the loop can go on after removing one.
        it = listed.count(*it) ? std::next(it) : m_closed.erase(it);
    }
    for (const std::string& target : m_shown) {
        // Put up by the last pass but not wanted now: the fault is over or the card was closed.
        if (!wanted.count(target) && m_cards.Shown()) m_cards.Shown()->RemoveEvent(kPrinterKey + target);
    }
    m_shown = wanted;
}

bool PrinterFaultCards::OnEvent(const std::string& key, const std::string& action) {
    if (key.rfind(kPrinterKey, 0) != 0) return false;
    // sizeof counts the closing zero, hence the -1: "printer:" has 8 characters and a sizeof of 9.
    const std::string target = key.substr(sizeof(kPrinterKey) - 1);
    // Without this the next Look would put the card back while the fault lasts.
    m_closed.insert(target);
    m_shown.erase(target);
    if (m_cards.Shown()) m_cards.Shown()->RemoveEvent(key);
    // Every button takes the card away; only "history" goes on to bring the window up.
    if (action != "history") return true;
    // The tray icon's click brings a hidden or minimised window back maximised.
    HWND hWnd = m_pm.GetPaintWindow();
    if (!::IsWindowVisible(hWnd) || ::IsIconic(hWnd)) ::SendMessage(hWnd, WM_TRAYICON, 0, WM_LBUTTONDOWN);
    ::SetForegroundWindow(hWnd);
    if (auto* history = m_pm.FindControl<COptionUI>(L"main_history")) history->Selected(true);
    m_frame.SelectSwitchPage(kHistoryPage);
    // Forced, so the list is filled even if the journal has not changed since it was last drawn.
    m_history.Refresh(true);
    return true;
}
