#pragma once
#include <string>

// An order action of a list row or of the detail page, named by what follows
// the button's prefix ("confirme", "success", "fail", "agree", "disagree").
struct OrderActionOutcome {
    bool ok = false;
    std::wstring verb;    // what the cashier asked for, e.g. "确认"
    std::wstring done;    // the order's new state in words, e.g. "已确认"
    std::wstring reason;  // why it failed, in plain words
};

// Sends the action for order `id`; blocks, so it runs on a worker.
// `fail_reason` (UTF-8) is the reason sent with "fail".
OrderActionOutcome RunOrderAction(const std::wstring& action, const std::string& id, const std::string& fail_reason);

// How a notice names an order: "#" and its running number, or its order
// number when it has none.
std::wstring OrderCaption(const std::string& restaurant_number, const std::string& order_no);
