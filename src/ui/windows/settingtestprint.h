#pragma once
#include "platform/ui/uilib.h"

// Starts the test page that `button` asks for (the receipt printer's, or the
// kitchen printer of the button's row) on a worker; its outcome comes back to
// `hWnd` as WM_TESTPRINT_DONE and shows beside the button.
void StartTestPrint(CPaintManagerUI& pm, HWND hWnd, CControlUI* button);
