#pragma once
#include <string>

#include "platform/ui/uilib.h"
#include "ui/windows/refundquestion.h"

// Before an order action of a list row or of the detail page: actions that
// cannot be undone ask once; "fail" also asks why (`reason`, UTF-8), a refund
// names what the cashier decides on. False when the cashier backed out.
bool AskBeforeAction(HWND owner, const std::wstring& action, const RefundFacts& facts, std::string& reason);
