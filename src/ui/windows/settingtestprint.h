#pragma once
#include "platform/ui/uilib.h"

// Starts the test page that `button` asks for (the receipt printer's, or the
// kitchen printer of the button's row) on the window's request workers; its
// outcome shows beside the button.
void StartTestPrint(CPaintManagerUI& pm, CControlUI* button);
