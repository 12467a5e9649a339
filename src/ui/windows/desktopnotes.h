#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "api/cwaimaiorder.h"
#include "platform/os/desktop_notify.h"

// The desktop's notifications of what the pop-up shows: one per new order,
// refund request, cancellation and printer fault, replaced when the same
// thing changes. Without a notification service the pop-up alone serves.
class DesktopNotes {
public:
    // Where a note's buttons lead.
    struct Actions {
        // "查看" or "接单" on a new order's note.
        std::function<void(const CWaimaiOrder& order)> open;
        std::function<void(const CWaimaiOrder& order)> accept;
        // A button of a printer's, refund's or cancellation's note, as on its event card.
        std::function<void(const std::string& key, const std::string& action)> event;
    };

    explicit DesktopNotes(Actions actions);

    // `waiting`: nobody is accepting the order yet.
    void NoteNewOrder(const CWaimaiOrder& order, bool waiting);
    void NoteOrderAccepted(const std::string& id);
    // The order's note asks a person again, when there is one.
    void NoteLeftToPerson(const std::string& id);
    void NotePrinter(const std::string& target, const std::wstring& text, bool recovered);
    // Any other note, under its key.
    void Show(const std::string& key, const qv::os::DesktopNotifier::Note& note);

private:
    void OnAction(const std::string& key, const std::string& action);

    const Actions m_actions;
    std::unique_ptr<qv::os::DesktopNotifier> m_notes;
    // The orders notified last, for the notes' actions, oldest first.
    std::map<std::string, CWaimaiOrder> m_notedOrders;
    std::deque<std::string> m_notedOrderIds;
};
