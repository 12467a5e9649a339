/*
 * Decides where a cashier's print goes, words the notice about it and spots an accidental second
 * press. The route drives the notice: an empty route becomes the "not printed" text. The guard
 * compares a press with the last one given to Note, so the caller has to call Note after a print
 * for IsRepeat to find anything.
 */
#include "ui/windows/handprint.h"

#include "print/engine/printengine_ports.h"
#include "print/layout/chufangdishes.h"

HandPrintChoice HandPrintChoiceFrom(const std::string& stored) {
    if (stored == "1") return HandPrintChoice::kShouyin;
    if (stored == "2") return HandPrintChoice::kChufang;
    return HandPrintChoice::kAll;
}

HandPrintRoute RouteHandPrint(HandPrintChoice choice, const CWaimaiOrder& order,
                              const std::vector<ChufangPrinter>& printers) {
    HandPrintRoute route;
    route.shouyin = choice == HandPrintChoice::kShouyin || choice == HandPrintChoice::kAll;
    // kNone leaves here with an empty route, kShouyin with the receipt alone.
    if (choice != HandPrintChoice::kChufang && choice != HandPrintChoice::kAll) return route;
    for (const ChufangPrinter& printer : printers) {
        // A kitchen with nothing of this order to make gets no ticket.
        if (!ChufangDishes(order, printer).empty()) route.kitchens.push_back(kChufangTarget + printer.date);
    }
    return route;
}

std::wstring HandPrintNotice(const std::wstring& caption, const HandPrintRoute& route, int copies) {
    std::wstring sent;
    if (route.shouyin) sent = L"收银小票 " + std::to_wstring(copies) + L" 份";
    if (!route.kitchens.empty()) {
        // The std::wstring in the middle is needed: without it two plain character pointers would
        // be added, which does not compile.
        sent += (sent.empty() ? L"" : L"，") + std::wstring(L"厨房单 ") + std::to_wstring(route.kitchens.size()) + L" 台";
    }
    if (sent.empty()) return caption + L" 未打印：没有厨房打印机负责这张单的菜品";
    return caption + L" 已发送：" + sent;
}

namespace {

std::chrono::milliseconds g_repeatWindow{2000};

}  // namespace

void HandPrintRepeatGuard::SetWindow(std::chrono::milliseconds window) { g_repeatWindow = window; }

bool HandPrintRepeatGuard::IsRepeat(const std::string& id, HandPrintChoice choice,
                                    std::chrono::steady_clock::time_point now) const {
    // Nothing repeats before the first Note, as m_id is still empty. The limit is exclusive: with
    // 2000 ms, a press after 1999 ms is a repeat and one after 2000 ms is not.
    return !m_id.empty() && id == m_id && choice == m_choice && now - m_at < g_repeatWindow;
}

void HandPrintRepeatGuard::Note(const std::string& id, HandPrintChoice choice,
                                std::chrono::steady_clock::time_point now) {
    // Only the latest print is remembered, so printing A, then B, then A again is no repeat.
    m_id = id;
    m_choice = choice;
    m_at = now;
}
