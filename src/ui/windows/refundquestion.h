#pragma once
#include <string>

// What the refund question names, as the row or the detail page shows it.
struct RefundFacts {
    std::wstring caption;   // "#12", or the order number without a running number
    std::wstring order_no;
    std::wstring customer;
    std::wstring total;     // "价格：36.00" on a row, "总计：￥36.00" on the detail page
    std::wstring state;     // "退款状态：…"
};

// "确定同意订单 #12 的退款？" for `agree`, "确定拒绝…" otherwise, then a line
// each for the order number, the customer with the total, and the state.
std::wstring RefundQuestion(bool agree, const RefundFacts& facts);
