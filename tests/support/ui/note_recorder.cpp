/*
 * Stores a copy of each notification's details, then passes the live message on to an optional
 * callback.
 */
#include "support/ui/note_recorder.h"

#include "platform/ui/uicontrol.h"
#include "platform/ui/uioption.h"

void CNoteRecorder::Notify(TNotifyUI& msg) {
    auto* option = dynamic_cast<COptionUI*>(msg.pSender);
    // Kept before onNotify runs, so the selection recorded is the one from before the callback
    // could change it.
    notes.push_back(Note{msg.sType, msg.pSender ? msg.pSender->GetName() : L"", option && option->IsSelected(),
                         msg.wParam, msg.lParam});
    if (onNotify) onNotify(msg);
}

std::vector<Note> CNoteRecorder::NotesOf(const std::wstring& type) const {
    std::vector<Note> out;
    for (const Note& n : notes) {
        if (n.type == type) out.push_back(n);
    }
    return out;
}
