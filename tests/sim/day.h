#pragma once
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// One shop day played against the real print engine with fake time, disk,
// printers and vendor and a simulated executor, all chosen by the seed: the
// same seed plays the same day. The verdict lists every broken promise, and
// the situations the day went through (for the seeds kept by name).
struct ShopDayVerdict {
    std::vector<std::string> failures;
    std::set<std::string> situations;
    int orders = 0;
    int copies = 0;
    int crashes = 0;
    bool ok() const { return failures.empty(); }
};

// `trace`, when given, gets one line per step of the day.
ShopDayVerdict PlayShopDay(std::uint64_t seed, std::ostream* trace = nullptr);

// The situations a day can go through, by the name a kept seed expects.
const std::vector<std::string>& ShopDaySituations();
