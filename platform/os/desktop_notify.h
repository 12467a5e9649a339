#pragma once
// Notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Without a service
// nothing is shown and nothing fails: the caller's own pop-up serves.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv::os {

class DesktopNotifier {
public:
    struct Note {
        std::wstring summary;
        std::wstring body;
        // Stays until acted on, where the service honours it.
        bool critical = false;
        // (action, caption); offered only where the service says it shows actions.
        std::vector<std::pair<std::string, std::wstring>> actions;
    };
    // Called on the UI thread with the note's key and the action clicked.
    using ActionHandler = std::function<void(const std::string& key, const std::string& action)>;

    DesktopNotifier();
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Shows the note, replacing the one shown under the same key. Never
    // waits for the service.
    void Show(const std::string& key, const Note& note);
    void SetActionHandler(ActionHandler handler);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qv::os
