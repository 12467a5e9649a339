/*
 * Turns an action name into the matching order request and its result into text for the notice.
 * Both functions belong on the worker that sent the request, because the failure text is taken
 * from the last answer and another request in between would replace it.
 */
#include "wnd/orderactions.h"

#include "helper/cdovatrekstring.h"
#include "order/answerenvelope.h"
#include "order/cwaimaiorder.h"

std::wstring OrderFailureText(const std::wstring& what) {
    const std::string reason = LastRefusalMessage();
    if (reason.empty()) return what + L"失败，请检查网络后重试";
    return what + L"失败：" + CDovatrekString::Utf8ToUnicode(reason);
}

OrderActionOutcome RunOrderAction(const std::wstring& action, const std::string& id, const char* fail_reason) {
    CWaimaiOrder order;
    OrderActionOutcome outcome;
    if (action == L"confirme") {
        outcome.what = L"确认订单";
        outcome.ok = order.ConfirmeOrder(id);
    } else if (action == L"success") {
        outcome.what = L"完成订单";
        outcome.ok = order.SuccessOrder(id);
    } else if (action == L"fail") {
        outcome.what = L"设为无效";
        outcome.ok = order.FailOrder(id, CDovatrekString::Utf8ToAnsi(fail_reason));
    } else if (action == L"agree") {
        outcome.what = L"同意退款";
        outcome.ok = order.AgreeRefund(id);
    } else {
        // Takes "disagree" and any name not listed above.
        outcome.what = L"拒绝退款";
        outcome.ok = order.DisagreeRefund(id);
    }
    // Read straight after the request, before another answer can change the reason.
    if (!outcome.ok) outcome.failure = OrderFailureText(outcome.what);
    return outcome;
}
