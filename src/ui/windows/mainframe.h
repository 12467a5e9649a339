#pragma once
#include <functional>
#include <string>

// What the pages of the main window ask of the window around them; the
// pages never reach into the window itself.
class MainFrame {
public:
    // Applies a request's answer on the window's thread.
    using Apply = std::function<void()>;

    // The notice bar under the tabs: a failure stays until dismissed or
    // superseded, a success goes after a moment unless `stay`.
    virtual void ShowNotice(const std::wstring& text, bool success = false, bool stay = false) = 0;
    // Runs `request` on a worker while "main_busy" shows; what it hands back
    // applies on the window's thread, never once the window is gone.
    virtual void StartRequest(std::function<Apply()> request) = 0;

protected:
    ~MainFrame() = default;
};
