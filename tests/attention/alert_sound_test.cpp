// The alert as the client plays it: the shop's volume reaches the sound
// service, and a failure is told in the cashier's words.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "attention/alertsound.h"

namespace {

// Stands in for the sound service: it notes the volume of each attempt, failed ones included, and
// fails for as long as `fail` holds a reason.
class FakeDevice : public qv::os::SoundPlayer {
public:
    // Forwards with 100, so a sound played without the shop's volume would show up as 100 in
    // `volumes`.
    bool PlayFileAsync(const std::string&, std::string& error) override { return PlayFileAsync("", 100, error); }
    bool PlayFileAsync(const std::string&, int volume_percent, std::string& error) override {
        volumes.push_back(volume_percent);
        if (!fail.empty()) error = fail;
        return fail.empty();
    }
    std::vector<int> volumes;
    std::string fail;
};

TEST(AlertSound, PlaysAtTheShopsVolumeAndTellsEachOutcome) {
    auto device = std::make_shared<FakeDevice>();
    int volume = 40;
    std::vector<bool> outcomes;
    // The volume comes from a function asked at each play, so the change to 75 below takes effect
    // without a new AlertSound. Both functions refer to locals declared before `sound`, which
    // therefore outlive it.
    AlertSound sound(device, [&] { return volume; }, [&](bool ok) { outcomes.push_back(ok); });
    std::string error;

    EXPECT_TRUE(sound.PlayFileAsync("new.wav", error));
    EXPECT_EQ(sound.LastFailure(), L"");
    device->fail = "Not available, bell: Not available";
    volume = 75;
    EXPECT_FALSE(sound.PlayFileAsync("new.wav", error));
    EXPECT_EQ(sound.LastFailure(), L"没有可用的声音设备");
    device->fail.clear();
    EXPECT_TRUE(sound.PlayFileAsync("new.wav", error));
    EXPECT_EQ(sound.LastFailure(), L"") << "a sound that works again clears the mark";

    EXPECT_EQ(device->volumes, (std::vector<int>{40, 75, 75}));
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false, true}));
}

// The part from ", bell:" on is dropped before the cause is looked up; an unknown cause is shown
// as it came, and an empty one gets fixed words.
TEST(AlertSound, FailureWords) {
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"Not found, bell: Not found", L"找不到提示音文件"},
        {"Disabled", L"系统已关闭提示音"},
        {"Some new cause, bell: Not available", L"Some new cause"},
        {"", L"原因不明"},
    };
    for (const auto& [reason, words] : cases) EXPECT_EQ(SoundFailureText(reason), words) << reason;
}

}  // namespace
