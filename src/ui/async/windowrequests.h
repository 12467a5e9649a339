#pragma once
#include <chrono>
#include <functional>

#include "platform/ui/uilib.h"

// Requests that wait on the network run on workers, never on the UI thread,
// so a slow server never freezes a window. A request hands back what to do
// with its answer; that comes back through PostToWindow and runs on the
// window's thread, never once the window is gone. No worker touches a
// control.
namespace windowrequests {

// Applies an answer on the window's thread.
using Apply = std::function<void()>;

// Runs `request` on a worker, in the order asked, and applies its answer on
// the window's thread.
// Without a live window there is nothing to keep responsive: it runs here
// and its answer applies at once.
void Start(HWND hWnd, std::function<Apply()> request);
// The same for a fetch the cashier did not click for: it waits behind every
// click and never takes the last worker.
void StartBackground(HWND hWnd, std::function<Apply()> request);
// Calls `answered` on the window's thread after each answer of `hWnd` was
// applied (the window's busy mark follows its requests); null stops it. UI
// thread only.
void OnAnswered(HWND hWnd, std::function<void()> answered);
// Requests of `hWnd` not yet applied.
int Pending(HWND hWnd);
// No request running and no answer waiting for a live window.
bool Idle();
// Waits until every request has been answered, then ends the workers; false
// when one was still running at the deadline (it is then left running).
bool WaitAll(std::chrono::milliseconds deadline);

}  // namespace windowrequests
