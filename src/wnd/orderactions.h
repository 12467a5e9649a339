#pragma once
#include <string>

// An order action of a list row or of the detail page, named by what follows
// the button's prefix ("confirme", "success", "fail", "agree", "disagree").
struct OrderActionOutcome {
    bool ok = false;
    std::wstring what;     // the action's caption, e.g. "确认订单"
    std::wstring failure;  // what the notice says when it failed
};

// Sends the action for order `id`; blocks, so it runs on a worker.
// `fail_reason` is the reason sent with "fail".
OrderActionOutcome RunOrderAction(const std::wstring& action, const std::string& id, const char* fail_reason);

// What failed, in the server's words where this thread's last answer gave any.
std::wstring OrderFailureText(const std::wstring& what);
