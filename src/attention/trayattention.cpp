/*
 * Turns counts of waiting work and printer faults into the tray icon's number, attention state and
 * multi-line tip.
 */
#include "attention/trayattention.h"

TrayLook TrayLookOf(const std::wstring& title, const AttentionFacts& facts) {
    TrayLook look;
    // Unknown (-1) counts as none: with 3 orders the count is 3, not 2, and the tip has no refund
    // part.
    const int refunds = facts.refunds_waiting > 0 ? facts.refunds_waiting : 0;
    look.count = facts.orders_waiting + refunds;
    look.attention = look.count > 0 || !facts.printer_faults.empty();
    look.tip = title + (facts.push_connected ? L" · 已连接" : L" · 重连中") + L" · 待打 " +
               std::to_wstring(facts.tickets_waiting);
    std::wstring waiting;
    if (facts.orders_waiting > 0) waiting = L"待接单 " + std::to_wstring(facts.orders_waiting);
    if (refunds > 0) waiting += (waiting.empty() ? L"" : L" · ") + std::wstring(L"退款申请 ") + std::to_wstring(refunds);
    if (!waiting.empty()) look.tip += L"\n" + waiting;
    for (const std::wstring& fault : facts.printer_faults) look.tip += L"\n" + fault;
    return look;
}
