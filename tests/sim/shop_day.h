#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// One shop day played against the real print engine and order intake with
// fake time, disk, printers and vendor, all chosen by the seed: the same
// seed plays the same day. The verdict lists every broken promise.
struct ShopDayVerdict {
    std::vector<std::string> failures;
    int orders = 0;
    int copies = 0;
    int crashes = 0;
    bool ok() const { return failures.empty(); }
};

// `trace`, when given, gets one line per event of the day.
ShopDayVerdict PlayShopDay(std::uint64_t seed, std::ostream* trace = nullptr);
