/*
 * Rings the new-order alert and tells the cashier when its sound fails. MakeSound builds the
 * player, and each playback's outcome is posted back to the window, where OnPlayed updates the
 * status cell and the cards. RingForWaitingOrders queues another ring when the schedule grants
 * one, until Handled takes the order out of that schedule.
 */
#include "ui/windows/neworderrings.h"

#include "attention/alertsettings.h"
#include "attention/alertsound.h"
#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "base/params.h"
#include "platform/os/bell.h"
#include "ui/windows/cnewordernoticewnd.h"
#include "ui/windows/newordercards.h"
#include "ui/windows/signinlink.h"
#include "ui/async/posttowindow.h"

namespace {

// Null until SetDevice is called. MakeSound reads it once per player, so a device set later
// reaches only players made after that.
std::shared_ptr<qv::os::SoundPlayer>& AlertDevice() {
    static std::shared_ptr<qv::os::SoundPlayer> device;
    return device;
}

}  // namespace

void NewOrderRings::SetDevice(std::shared_ptr<qv::os::SoundPlayer> device) { AlertDevice() = std::move(device); }

std::shared_ptr<qv::os::SoundPlayer> NewOrderRings::MakeSound() {
    HWND hWnd = m_pm.GetPaintWindow();
    m_sound = std::make_shared<AlertSound>(
        AlertDevice() ? AlertDevice() : qv::os::DesktopSoundPlayer(), [] { return AlertVolume(); },
        [this, hWnd](bool ok) { PostToWindow(hWnd, [this, ok] { OnPlayed(ok); }); });
    return m_sound;
}

void NewOrderRings::RingForWaitingOrders() {
    CMessagePush* push = m_link.Get();
    // The schedule is asked before the voice setting is read, so a ring granted while the setting
    // is off passes in silence.
    if (!push || !m_alerts.TakeRing(AlertSchedule::Clock::now(), AlertRepeat())) return;
    if (GetParam("setting_is_new_waimai_voice") != "1") return;
    LOG_INFO("new order alert again: " << m_alerts.Waiting(AlertSchedule::Clock::now()).size()
                                       << " order(s) wait to be accepted");
    push->AddVoiceTask(std::string());
}

void NewOrderRings::Handled(const std::string& id) {
    m_alerts.Handled(id);
    // Answered in the list or on its page: its refund card has nothing left to ask.
    if (CNewOrderNoticeWnd* notice = m_cards.Shown()) notice->RemoveEvent("refund:" + id);
}

void NewOrderRings::OnPlayed(bool ok) {
    if (!ok) qv::os::RingDisplayBell();
    const std::wstring failure = ok || !m_sound ? std::wstring() : m_sound->LastFailure();
    // Stops here when nothing changed, including one success after another, so the log line and
    // the label are not repeated for each ring.
    if (failure == m_soundFailure) return;
    m_soundFailure = failure;
    if (!failure.empty()) LOG_INFO("the new order sound can't be played; the display's bell rings instead");
    if (auto* cell = m_pm.FindControl<CLabelUI>(L"main_status_sound")) {
        const std::wstring text = L"提示音不可用：" + failure;
        // The prefix has 7 characters; a 5-character reason makes 12, so the width becomes 12 * 12
        // + 4 = 148.
        cell->SetText(text);
        // Wide enough for its words: the spacer after it takes the rest.
        cell->SetFixedWidth(static_cast<int>(text.size()) * 12 + 4);
        cell->SetVisible(!failure.empty());
    }
    m_cards.SetSoundFailed(!failure.empty());
}
