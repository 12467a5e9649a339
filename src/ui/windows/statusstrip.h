#pragma once
#include "platform/ui/uilib.h"

struct MessagePushOptions;
class NewOrderCards;
class PrintHistoryPage;
class SignInLink;

// The status strip above the tabs: the push link, each printer and the
// journal, on one line or two as the window's width allows, drawn again
// whenever the engine's snapshot or the push link changes.
class StatusStrip {
public:
    StatusStrip(CPaintManagerUI& pm, SignInLink& link, NewOrderCards& cards, PrintHistoryPage& history)
        : m_pm(pm), m_link(link), m_cards(cards), m_history(history) {}

    // The dispatcher's options: a burst of changes is drawn once.
    void Watch(MessagePushOptions& options);
    void Refresh();

private:
    CPaintManagerUI& m_pm;
    SignInLink& m_link;
    NewOrderCards& m_cards;
    PrintHistoryPage& m_history;
};
