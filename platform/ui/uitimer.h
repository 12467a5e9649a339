#pragma once
// Window timers with the familiar Windows names and shapes.
#include "platform/ui/uidefs.h"

// wParam: the timer's id.
constexpr UINT WM_TIMER = 0x0113;

// UI thread only. WM_TIMER with wParam `id` every `elapse` ms until KillTimer
// or the window is gone; setting an id again restarts it. Returns the id, 0
// for a window that is gone.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse);
bool KillTimer(HWND hWnd, UINT_PTR id);
