/*
 * Shows the stored alert volume and repeat interval in two combo boxes, saves a new choice at once
 * and plays the alert sound on request. Init turns the stored values into item numbers, and
 * OnItemSelect turns the chosen item back into a value and saves it. When saving fails, the box
 * returns to the stored choice and the main frame shows the cause.
 */
#include "ui/windows/alertsettingpage.h"

#include <algorithm>
#include <iterator>

#include "attention/alertsettings.h"
#include "attention/alertsound.h"
#include "base/loginit.h"
#include "base/params.h"
#include "helper/cdovatrekstring.h"
#include "ui/windows/mainframe.h"
#include "ui/windows/settingsave.h"

namespace {

// The boxes' choices, in the skin's order.
constexpr int kVolumeStep = 10;
const int kRepeats[] = {10, 20, 30, 45, 60, 90, 120};

// 50 seconds gives item 3 (45), and anything below 10 gives item 0. The last match wins, so
// kRepeats has to stay in ascending order.
int RepeatItem(int seconds) {
    // A stored value between choices shows as the nearest one below it.
    int item = 0;
    for (int i = 0; i < static_cast<int>(std::size(kRepeats)); ++i) {
        if (kRepeats[i] <= seconds) item = i;
    }
    return item;
}

}  // namespace

void AlertSettingPage::Init() {
    if (auto* volume = m_pm.FindControl<CComboUI>(L"setting_alert_volume")) {
        volume->SetInternVisible(true);
        volume->SelectItem(AlertVolume() / kVolumeStep, false, false);
    }
    if (auto* repeat = m_pm.FindControl<CComboUI>(L"setting_alert_repeat")) {
        repeat->SetInternVisible(true);
        repeat->SelectItem(RepeatItem(static_cast<int>(AlertRepeat().count())), false, false);
    }
}

bool AlertSettingPage::OnClick(const std::wstring& name) {
    if (name != L"setting_alert_try") return false;
    TryAlertSound();
    return true;
}

bool AlertSettingPage::OnItemSelect(CComboUI* combo) {
    const std::wstring name = combo->GetName();
    const int item = combo->GetCurSel();
    std::string key;
    std::string value;
    int shown = 0;
    if (name == L"setting_alert_volume") {
        key = "setting_alert_volume";
        // Item 7 is saved as "70". The clamp turns a selection of -1 into 0 and keeps the volume
        // at 100 or less.
        value = std::to_string(std::clamp(item, 0, 100 / kVolumeStep) * kVolumeStep);
        // Read before saving, so that a failed save can put the box back.
        shown = AlertVolume() / kVolumeStep;
    } else if (name == L"setting_alert_repeat") {
        key = "setting_alert_repeat";
        value = std::to_string(kRepeats[std::clamp(item, 0, static_cast<int>(std::size(kRepeats)) - 1)]);
        shown = RepeatItem(static_cast<int>(AlertRepeat().count()));
    } else {
        return false;
    }
    std::wstring failure;
    if (SaveSettingNow(key, value, failure)) return true;
    combo->SelectItem(shown, false, false);
    m_frame.ShowNotice(failure);
    return true;
}

void AlertSettingPage::TryAlertSound() {
    auto* result = m_pm.FindControl<CLabelUI>(L"setting_alert_try_result");
    if (result) result->SetText(L"正在播放…");
    std::shared_ptr<AlertSound> sound = m_sound();
    if (!sound) return;
    // The sound service may take a moment to answer the first time.
    m_frame.StartRequest([this, sound] {
        std::string error;
        const bool ok = sound->PlayFileAsync(GetResourceDir() + "/music/new_wamai_order.wav", error);
        const std::wstring failure = sound->LastFailure();
        return [this, ok, failure] {
            // Looked up again rather than kept from the start, so a label that is gone by now is
            // simply passed over.
            auto* result = m_pm.FindControl<CLabelUI>(L"setting_alert_try_result");
            if (!result) return;
            // Tested before ok, so at volume 0 the cashier reads about the volume whether or not
            // playing worked.
            if (AlertVolume() == 0) {
                result->SetText(L"音量为0%，不会发声");
            } else {
                result->SetText(ok ? L"已播放" : L"提示音不可用：" + failure);
            }
        };
    });
}
