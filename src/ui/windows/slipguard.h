#pragma once
#include <chrono>

#include "platform/ui/uilib.h"

// The guard against slips: a click on an order's button right after the
// buttons under the pointer moved (rows removed, buttons swapped).
// How long after a layout change such a click does nothing (500 ms).
void SetSlipWindow(std::chrono::milliseconds window);
bool IsSlip(CPaintManagerUI& pm, CControlUI* sender);
