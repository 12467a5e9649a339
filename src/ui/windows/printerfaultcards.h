#pragma once
#include <set>
#include <string>

#include "attention/printerfaultwatch.h"
#include "platform/ui/uilib.h"

class DesktopNotes;
class MainFrame;
class NewOrderCards;
class PrintHistoryPage;
class SignInLink;

// A printer that cannot print while tickets wait for it is an event: after
// 10 s a card says so, the alert rings once; when it prints again the card
// says that and goes 5 s later.
class PrinterFaultCards {
public:
    PrinterFaultCards(CPaintManagerUI& pm, MainFrame& frame, SignInLink& link, NewOrderCards& cards,
                      DesktopNotes& notes, PrintHistoryPage& history)
        : m_pm(pm), m_frame(frame), m_link(link), m_cards(cards), m_notes(notes), m_history(history) {}

    // Looked at on each status tick.
    void Look();
    // A button of a printer's card; false when the key is none of its cards'.
    bool OnEvent(const std::string& key, const std::string& action);

private:
    CPaintManagerUI& m_pm;
    MainFrame& m_frame;
    SignInLink& m_link;
    NewOrderCards& m_cards;
    DesktopNotes& m_notes;
    PrintHistoryPage& m_history;
    PrinterFaultWatch m_faults;
    // Printers' cards the cashier closed, until their fault is over, and
    // those on the pop-up now.
    std::set<std::string> m_closed;
    std::set<std::string> m_shown;
};
