#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "api/cwaimaiorder.h"
#include "print/settings/chufangprinter.h"

// What the cashier asked 打印 for.
enum class HandPrintChoice { kNone = 0, kShouyin = 1, kChufang = 2, kAll = 3 };

// The choice stored as "1" to "3"; kAll for anything else.
HandPrintChoice HandPrintChoiceFrom(const std::string& stored);

// Where a print of the order goes: the receipt printer, and the kitchen
// printers that have a dish of it to make (their print target names).
struct HandPrintRoute {
    bool shouyin = false;
    std::vector<std::string> kitchens;
};
HandPrintRoute RouteHandPrint(HandPrintChoice choice, const CWaimaiOrder& order,
                              const std::vector<ChufangPrinter>& printers);

// "#154 已发送：收银小票 1 份，厨房单 2 台"; a choice that reaches no printer
// says so instead.
std::wstring HandPrintNotice(const std::wstring& caption, const HandPrintRoute& route, int copies);

// A second press on 打印 for the same order and choice right after the
// first is most likely a slip of the hand.
class HandPrintRepeatGuard {
public:
    // 2 s unless a test that prints as fast as a program can shortens it.
    static void SetWindow(std::chrono::milliseconds window);
    bool IsRepeat(const std::string& id, HandPrintChoice choice, std::chrono::steady_clock::time_point now) const;
    void Note(const std::string& id, HandPrintChoice choice, std::chrono::steady_clock::time_point now);

private:
    std::string m_id;
    HandPrintChoice m_choice = HandPrintChoice::kNone;
    std::chrono::steady_clock::time_point m_at;
};
