// Plays shop days against the print engine, one per seed:
//   shop-sim [--seeds N] [--first S]   N days from seed S (default 2000 from 1)
//   shop-sim --seed S --trace          one day, told step by step
//   shop-sim --seed S --expect NAME    one day, which must go through the
//                                      situation NAME (a seed kept by name)
//   shop-sim --find NAME [--first S]   the first seed from S whose day goes through NAME
// A failing seed prints itself and the command that replays it.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "base/loginit.h"
#include "sim/day.h"

namespace {

bool Known(const std::string& situation) {
    for (const std::string& name : ShopDaySituations()) {
        if (name == situation) return true;
    }
    return false;
}

int Usage(const char* program) {
    std::cerr << "usage: " << program << " [--seeds N] [--first S] | --seed S [--trace] [--expect NAME]"
              << " | --find NAME [--first S]\nsituations:";
    for (const std::string& name : ShopDaySituations()) std::cerr << " " << name;
    std::cerr << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t first = 1;
    std::uint64_t seeds = 2000;
    bool trace = false;
    std::string expect, find;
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
        } else if (!std::strcmp(argv[i], "--expect") && has_value) {
            expect = argv[++i];
        } else if (!std::strcmp(argv[i], "--find") && has_value) {
            find = argv[++i];
        } else {
            return Usage(argv[0]);
        }
    }
    if ((!expect.empty() && !Known(expect)) || (!find.empty() && !Known(find))) return Usage(argv[0]);
    SilenceLogs();
    if (!find.empty()) {
        for (std::uint64_t seed = first;; ++seed) {
            const ShopDayVerdict verdict = PlayShopDay(seed);
            if (!verdict.situations.count(find)) continue;
            std::cout << "seed " << seed << " goes through " << find << (verdict.ok() ? "" : " and fails") << "\n";
            return verdict.ok() ? 0 : 1;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    std::uint64_t failed = 0, orders = 0, copies = 0, crashes = 0;
    for (std::uint64_t seed = first; seed < first + seeds; ++seed) {
        ShopDayVerdict verdict = PlayShopDay(seed, trace ? &std::cout : nullptr);
        orders += verdict.orders;
        copies += verdict.copies;
        crashes += verdict.crashes;
        if (!expect.empty() && !verdict.situations.count(expect)) {
            verdict.failures.push_back("the day no longer goes through " + expect + ": keep another seed for it");
        }
        if (verdict.ok()) continue;
        ++failed;
        std::cout << "seed " << seed << " failed:\n";
        for (const std::string& failure : verdict.failures) std::cout << "  " << failure << "\n";
        std::cout << "  replay: " << argv[0] << " --seed " << seed << " --trace\n";
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << seeds << " shop days from seed " << first << ": " << failed << " failed; " << orders << " orders, "
              << copies << " copies, " << crashes << " crashes; " << seconds << " s, "
              << static_cast<long long>(seeds / (seconds > 0 ? seconds : 1)) << " seeds/s\n";
    return failed == 0 ? 0 : 1;
}
