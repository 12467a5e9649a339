/*
 * Asks the cashier before fail, agree or disagree and returns the answer; only fail passes
 * `reason` on, and other actions return true without a question.
 */
#include "ui/windows/actionquestion.h"

#include "ui/windows/cconfirmdlg.h"

bool AskBeforeAction(HWND owner, const std::wstring& action, const RefundFacts& facts, std::string& reason) {
    if (action == L"fail") {
        return AskReason(owner, L"设为无效", L"确定将订单 " + facts.caption + L" 设为无效？请选择原因：", reason);
    }
    if (action == L"agree") return AskConfirm(owner, L"同意退款", RefundQuestion(true, facts));
    if (action == L"disagree") return AskConfirm(owner, L"拒绝退款", RefundQuestion(false, facts));
    return true;
}
