/*
 * Builds the multi-line text that asks the cashier to confirm a refund answer; an empty state adds
 * no line.
 */
#include "ui/windows/refundquestion.h"

std::wstring RefundQuestion(bool agree, const RefundFacts& facts) {
    std::wstring text = std::wstring(agree ? L"确定同意订单 " : L"确定拒绝订单 ") + facts.caption + L" 的退款？";
    text += L"\n订单号：" + facts.order_no;
    text += L"\n顾客：" + facts.customer + L"　" + facts.total;
    if (!facts.state.empty()) text += L"\n" + facts.state;
    return text;
}
