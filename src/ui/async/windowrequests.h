#pragma once
#include <chrono>
#include <functional>

#include "platform/ui/uilib.h"

// Requests that wait on the network run on workers, never on the UI thread,
// so a slow server never freezes a window. A request hands back what to do
// with its answer; that runs on the window's thread when the window handles
// WM_REQUEST_DONE, and never once the window is gone. No worker touches a
// control.
constexpr UINT WM_REQUEST_DONE = WM_USER + 0x153;

namespace windowrequests {

// Applies an answer on the window's thread.
using Apply = std::function<void()>;

// Runs `request` on a worker, in the order asked; posts WM_REQUEST_DONE to
// `hWnd` when it ends.
// Without a live window there is nothing to keep responsive: it runs here
// and its answer applies at once.
void Start(HWND hWnd, std::function<Apply()> request);
// The same for a fetch the cashier did not click for: it waits behind every
// click and never takes the last worker.
void StartBackground(HWND hWnd, std::function<Apply()> request);
// The window's WM_REQUEST_DONE handler: applies the answer of `ticket` (wParam).
void Finish(WPARAM ticket);
// Requests of `hWnd` not yet applied.
int Pending(HWND hWnd);
// No request running and no answer waiting for a live window.
bool Idle();
// Waits until every request has been answered, then ends the workers; false
// when one was still running at the deadline (it is then left running).
bool WaitAll(std::chrono::milliseconds deadline);

}  // namespace windowrequests
