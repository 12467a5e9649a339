#pragma once
#include <memory>
#include <string>

#include "attention/alertschedule.h"
#include "platform/ui/uilib.h"

class AlertSound;
class NewOrderCards;
class SignInLink;

namespace qv::os {
class SoundPlayer;
}

// The new-order alert: an order nobody has accepted rings again until a
// person acts on it, and a sound that cannot be played is said on screen
// while the display's bell stands in for it.
class NewOrderRings {
public:
    NewOrderRings(CPaintManagerUI& pm, SignInLink& link, NewOrderCards& cards) : m_pm(pm), m_link(link), m_cards(cards) {}

    // The sound device the alert plays on; null: the desktop's.
    static void SetDevice(std::shared_ptr<qv::os::SoundPlayer> device);
    // The player the dispatcher rings with; each ring's outcome comes back
    // to the window.
    std::shared_ptr<qv::os::SoundPlayer> MakeSound();
    std::shared_ptr<AlertSound> Sound() const { return m_sound; }
    // When orders nobody accepted ring again.
    AlertSchedule& Schedule() { return m_alerts; }
    // Rings again for the orders still waiting, when their time came.
    void RingForWaitingOrders();
    // A person acted on the order: it rings no more.
    void Handled(const std::string& id);

private:
    void OnPlayed(bool ok);

    CPaintManagerUI& m_pm;
    SignInLink& m_link;
    NewOrderCards& m_cards;
    AlertSchedule m_alerts;
    std::shared_ptr<AlertSound> m_sound;
    // Why the alert cannot be played; empty while it plays.
    std::wstring m_soundFailure;
};
