#pragma once
#include "platform/ui/uilib.h"

// WM_GETMINMAXINFO of a window without a caption: maximised, it covers the
// work area of its monitor, not the task bar.
void FitMaximisedToWorkArea(HWND hWnd, MINMAXINFO* info);
