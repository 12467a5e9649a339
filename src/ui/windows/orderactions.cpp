#include "ui/windows/orderactions.h"

#include "helper/cdovatrekstring.h"
#include "push/cmessagepush_registry.h"
#include "api/cwaimaiorder.h"
#include "print/journal/orderbookfeed.h"
#include "api/requestfailure.h"

std::wstring OrderCaption(const std::string& restaurant_number, const std::string& order_no) {
    if (!restaurant_number.empty()) return L"#" + CDovatrekString::Utf8ToUnicode(restaurant_number);
    return L"订单 " + CDovatrekString::Utf8ToUnicode(order_no);
}

OrderActionOutcome RunOrderAction(const std::wstring& action, const std::string& id, const std::string& fail_reason) {
    CWaimaiOrder order;
    OrderActionOutcome outcome;
    RequestFailureWatch watch;
    if (action == L"confirme") {
        outcome.verb = L"确认";
        outcome.done = L"已确认";
        outcome.ok = order.ConfirmeOrder(id);
        // A pushed order found taken prints only when this client took it.
        if (outcome.ok) NoteHandConfirmation(id);
    } else if (action == L"success") {
        outcome.verb = L"完成";
        outcome.done = L"已完成";
        outcome.ok = order.SuccessOrder(id);
    } else if (action == L"fail") {
        outcome.verb = L"设为无效";
        outcome.done = L"已设为无效";
        outcome.ok = order.FailOrder(id, fail_reason);
    } else if (action == L"agree") {
        outcome.verb = L"同意退款";
        outcome.done = L"已同意退款";
        outcome.ok = order.AgreeRefund(id);
    } else {
        outcome.verb = L"拒绝退款";
        outcome.done = L"已拒绝退款";
        outcome.ok = order.DisagreeRefund(id);
    }
    if (!outcome.ok) outcome.reason = RequestFailureText(watch.Reason());
    // The book learns the new state; an agreed refund is left for the next
    // look at the order, which also brings its refund state.
    const int list = action == L"confirme" ? 2 : action == L"success" ? 4 : action == L"fail" ? 5 : 0;
    if (outcome.ok && list != 0) orderbook::NoteListed(list, std::vector<std::string>{id});
    return outcome;
}
