#pragma once
#include "platform/ui/uilib.h"

// What a window that draws its own caption asks of the frame around it.

// Takes the system caption away, keeping children clipped.
void DropSystemCaption(HWND hWnd);
// Builds the skin `file` into `pm` and hands its notifications to `notifier`;
// false, said in the log under `who`, when it cannot be loaded.
bool AttachSkin(CPaintManagerUI& pm, const wchar_t* file, INotifyUI* notifier, const char* who);
// WM_GETMINMAXINFO: maximised, the window covers the work area of its
// monitor, not the task bar.
void FitMaximisedToWorkArea(HWND hWnd, MINMAXINFO* info);
// WM_SIZE: the skin's round corners cut into the window's region.
void CutRoundCorners(HWND hWnd, CPaintManagerUI& pm);
// The caption shows the button that undoes the state: restore while
// maximised, maximise otherwise.
void SwapCaptionButtons(CPaintManagerUI& pm, bool zoomed);
