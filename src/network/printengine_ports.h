#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "tool/printoutcome.h"

class CWaimaiOrder;

// The receipt printer's target name; a kitchen printer's is kChufangTarget + its date.
inline constexpr const char kShouyinTarget[] = "shouyin";
inline constexpr const char kChufangTarget[] = "chufang:";

// The print engine's time: a monotonic clock for pauses and give-up times,
// and the wall clock for what is journaled and shown.
class EngineClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~EngineClock() = default;
    virtual TimePoint Now() = 0;
    virtual std::int64_t WallMs() = 0;
};

// The printers as the engine sees them: one target name per printer.
class PrintPorts {
public:
    virtual ~PrintPorts() = default;
    // One attempt at the order on the target; `reprint` heads each copy "补打".
    virtual PrintOutcome Print(const std::string& target, CWaimaiOrder& order, bool reprint) = 0;
    // False once the target's printer has been deleted.
    virtual bool Exists(const std::string& target) = 0;
    // The printer's name as the cashier knows it.
    virtual std::string Name(const std::string& target) = 0;
};

// The vendor's order details.
class OrderFetcher {
public:
    virtual ~OrderFetcher() = default;
    // Fills `order` with the details, asked for as `account`; false when the
    // details could not be had that way.
    virtual bool Fetch(const std::string& order_id, const std::string& order_no, const std::string& account,
                       CWaimaiOrder& order) = 0;
};

// The real clock, printers and vendor API.
std::shared_ptr<EngineClock> SystemEngineClock();
std::shared_ptr<PrintPorts> SystemPrintPorts();
std::shared_ptr<OrderFetcher> VendorOrderFetcher();
