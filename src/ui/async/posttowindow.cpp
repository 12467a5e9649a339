#include "ui/async/posttowindow.h"

#include <utility>

bool PostToWindow(HWND window, std::function<void()> apply) {
    // Asked on the UI thread when it runs: the window may go after the post.
    return ::RunOnUiThread([window, apply = std::move(apply)] {
        if (::IsWindow(window)) apply();
    });
}
