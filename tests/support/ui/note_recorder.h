#pragma once
// Keeps the notifications a window gets, for tests.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/uinotify.h"

struct Note {
    std::wstring type;
    std::wstring sender;
    bool senderSelected;  // an option's state when the note arrived
    WPARAM wParam;
    LPARAM lParam;
};

class CNoteRecorder : public INotifyUI {
public:
    void Notify(TNotifyUI& msg) override;
    // Notes of one type, in order.
    std::vector<Note> NotesOf(const std::wstring& type) const;

    std::vector<Note> notes;
    // Runs after a note is kept: what the window's handler would do.
    std::function<void(TNotifyUI&)> onNotify;
};
