#pragma once
// This copy's part on the shop's network: announced while signed in, and
// the board of the other counters fed from the browse results.
#include <functional>
#include <memory>
#include <string>

#include "counter/counterboard.h"

class CounterService {
public:
    using Clock = std::function<CounterBoard::TimePoint()>;
    using OpenDiscovery = std::function<std::unique_ptr<qv::os::ServiceDiscovery>(qv::os::ServiceDiscovery::Handlers)>;

    // `open` may give nothing: the copy then works alone, and the board stays empty.
    CounterService(const OpenDiscovery& open, Clock clock, std::string pc, std::string version,
                   std::chrono::milliseconds take_over_after = std::chrono::seconds(60));

    // How often a signed-in copy announces itself even when nothing changed;
    // the board lets a counter go after it missed a few.
    static constexpr std::chrono::seconds kBeat{15};

    void SignIn(const std::string& account, const CounterRoles& roles);
    void SignOut();
    // Announced again only when they changed.
    void SetRoles(const CounterRoles& roles);
    // Called every second or so: announces again when due, so the others
    // know this copy is still there, and lets silent counters go.
    void Tick();
    CounterBoard& Board() { return m_board; }
    CounterBoard::TimePoint Now() const { return m_clock(); }

private:
    void Announce();
    CounterBoard::TimePoint m_announced{};

    Clock m_clock;
    const std::string m_pc;
    const std::string m_version;
    CounterBoard m_board;
    CounterAnnouncement m_announcement;
    bool m_signed_in = false;
    // Last: its handlers use the board, so it goes first.
    std::unique_ptr<qv::os::ServiceDiscovery> m_discovery;
};

// The process's service, set by the entry routine; null where none is (tests).
void SetCounterService(std::shared_ptr<CounterService> service);
std::shared_ptr<CounterService> GetCounterService();

// The production service: the desktop's mDNS daemon, announced under the PC's name.
std::shared_ptr<CounterService> DesktopCounterService();
