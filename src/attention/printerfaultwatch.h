#pragma once
#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Turns the printers' states into events a person hears of: a printer that
// holds waiting tickets and has not been able to print for 10 s is raised
// once ("后厨1 缺纸，3 张待打"); when it prints again that is said, and its card
// goes 5 s later.
class PrinterFaultWatch {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kHold{10};
    static constexpr std::chrono::seconds kRecoveredShown{5};

    struct Printer {
        std::string target;
        std::wstring name;
        // Its state in the strip's word ("缺纸", "离线", "连不上").
        std::wstring word;
        bool fault = false;
        std::size_t waiting = 0;
    };
    struct Card {
        std::string target;
        std::wstring text;
        bool recovered = false;
    };
    struct Change {
        enum Kind { kRaised, kRecovered } kind;
        Card card;
    };

    // One look at the printers: what was raised or recovered since the last.
    std::vector<Change> Look(const std::vector<Printer>& printers, Clock::time_point now);
    // The cards to show now, in the printers' order of first fault.
    std::vector<Card> Cards() const;

private:
    struct Watched {
        unsigned order = 0;
        // The fault with tickets waiting began then.
        Clock::time_point since;
        bool raised = false;
        // Printing again since then: the card goes after kRecoveredShown.
        bool recovered = false;
        Clock::time_point recovered_at;
        std::wstring text;
    };
    std::map<std::string, Watched> m_watched;
    unsigned m_order = 0;
};
