#pragma once
#include <functional>
#include <string>

#include "platform/ui/uilib.h"

// Test pages print on workers, never on the UI thread (a kitchen printer that
// does not answer takes seconds). Each outcome comes back to a window as the
// posted message WM_TESTPRINT_DONE whose wParam is the job's ticket; the window
// takes the outcome on its own thread. No worker touches a control.
constexpr UINT WM_TESTPRINT_DONE = WM_USER + 0x151;

namespace testprint {

// Runs `job` on a worker and returns its ticket.
unsigned Start(HWND hWnd, std::function<std::string()> job);
// The outcome of the finished job `ticket`, handed out once; empty when unknown.
std::string TakeOutcome(unsigned ticket);
// Waits until every job has ended.
void WaitAll();

}  // namespace testprint
