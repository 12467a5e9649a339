#pragma once
#include <functional>

#include "platform/ui/uilib.h"

// The one way a worker's result reaches a window: `apply` runs on the UI
// thread, after everything posted before it, and never once `window` is
// gone (a window closed meanwhile drops it unrun). Callable from any thread.
// False when nothing will run it (the application is gone).
bool PostToWindow(HWND window, std::function<void()> apply);
