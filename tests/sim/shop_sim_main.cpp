// Plays shop days against the print engine, one per seed:
//   shop-sim [--seeds N] [--first S]   N days from seed S (default 2000 from 1)
//   shop-sim --seed S --trace          one day, told event by event
// A failing seed prints itself and the command that replays it.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "base/loginit.h"
#include "sim/shop_day.h"

int main(int argc, char** argv) {
    std::uint64_t first = 1;
    std::uint64_t seeds = 2000;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (!std::strcmp(argv[i], "--seeds") && has_value) {
            seeds = std::strtoull(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--first") && has_value) {
            first = std::strtoull(argv[++i], nullptr, 10);
        } else if (!std::strcmp(argv[i], "--seed") && has_value) {
            first = std::strtoull(argv[++i], nullptr, 10);
            seeds = 1;
        } else if (!std::strcmp(argv[i], "--trace")) {
            trace = true;
        } else {
            std::cerr << "usage: " << argv[0] << " [--seeds N] [--first S] | --seed S [--trace]\n";
            return 2;
        }
    }
    SilenceLogs();
    const auto started = std::chrono::steady_clock::now();
    std::uint64_t failed = 0, orders = 0, copies = 0, crashes = 0;
    for (std::uint64_t seed = first; seed < first + seeds; ++seed) {
        const ShopDayVerdict verdict = PlayShopDay(seed, trace ? &std::cout : nullptr);
        orders += verdict.orders;
        copies += verdict.copies;
        crashes += verdict.crashes;
        if (verdict.ok()) continue;
        ++failed;
        std::cout << "seed " << seed << " failed:\n";
        for (const std::string& failure : verdict.failures) std::cout << "  " << failure << "\n";
        std::cout << "  replay: " << argv[0] << " --seed " << seed << " --trace\n";
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << seeds << " shop days from seed " << first << ": " << failed << " failed; " << orders
              << " orders, " << copies << " copies, " << crashes << " crashes; " << seconds << " s, "
              << static_cast<long long>(seeds / (seconds > 0 ? seconds : 1)) << " seeds/s\n";
    return failed == 0 ? 0 : 1;
}
