/*
 * Connects the network discovery with the board of other counters. Browse results flow through the
 * two handlers into the board, while signing in, role changes and the regular Tick send this
 * copy's announcement out. The board has its own lock, but the sign-in state and the announcement
 * have none, so SignIn, SignOut, SetRoles and Tick must not run at the same time.
 */
#include "counter/counterservice.h"

#include <mutex>

#include "buildid.h"
#include "base/loginit.h"

CounterService::CounterService(const OpenDiscovery& open, Clock clock, std::string pc, std::string version,
                               std::chrono::milliseconds take_over_after)
    : m_clock(std::move(clock)), m_pc(std::move(pc)), m_version(std::move(version)), m_board(take_over_after) {
    qv::os::ServiceDiscovery::Handlers handlers;
    handlers.found = [this](const qv::os::FoundService& service) { m_board.Found(service, m_clock()); };
    handlers.lost = [this](const std::string& key) { m_board.Lost(key, m_clock()); };
    // Opened last, when clock and board are ready, because the handlers use both and may be called
    // from here on.
    m_discovery = open(std::move(handlers));
}

void CounterService::SignIn(const std::string& account, const CounterRoles& roles) {
    m_announcement.shop = ShopAccountHash(account);
    m_announcement.pc = m_pc;
    m_announcement.version = m_version;
    m_announcement.roles = roles;
    m_signed_in = true;
    m_board.SetOwnRoles(roles);
    m_board.SetShop(m_announcement.shop, m_clock());
    Announce();
}

void CounterService::SignOut() {
    if (!m_signed_in) return;
    m_signed_in = false;
    // With an empty shop no entry counts as ours, so clashes and take-overs stop while the board
    // goes on listening.
    m_board.SetShop("", m_clock());
    if (m_discovery) m_discovery->Withdraw();
}

void CounterService::SetRoles(const CounterRoles& roles) {
    // The board learns the roles even when signed out; the announcement takes them from SignIn
    // then.
    m_board.SetOwnRoles(roles);
    if (!m_signed_in || roles == m_announcement.roles) return;
    m_announcement.roles = roles;
    Announce();
}

void CounterService::Tick() {
    const CounterBoard::TimePoint now = m_clock();
    m_board.Expire(now);
    // Announce resets m_announced, so a role change also puts off the next beat by a full
    // interval.
    if (m_signed_in && now - m_announced >= kBeat) {
        ++m_announcement.beat;
        Announce();
    }
}

void CounterService::Announce() {
    m_announced = m_clock();
    // Only the service name falls back to the fixed text; the "pc" field stays empty.
    if (m_discovery) m_discovery->Announce(m_pc.empty() ? "Quorvin收银机" : m_pc, CounterTxt(m_announcement));
}

namespace {

std::mutex g_service_mutex;
std::shared_ptr<CounterService> g_service;

}  // namespace

void SetCounterService(std::shared_ptr<CounterService> service) {
    std::lock_guard<std::mutex> lock(g_service_mutex);
    g_service = std::move(service);
}

std::shared_ptr<CounterService> GetCounterService() {
    std::lock_guard<std::mutex> lock(g_service_mutex);
    // The caller gets a share of its own, so the service lives on while in use even if
    // SetCounterService replaces it.
    return g_service;
}

std::shared_ptr<CounterService> DesktopCounterService() {
    auto open = [](qv::os::ServiceDiscovery::Handlers handlers) {
        std::string error;
        auto discovery = qv::os::OpenDesktopDiscovery(kCounterServiceType, std::move(handlers), error);
        // Working alone is how a single counter always ran: a log line, no warning.
        if (!discovery) LOG_INFO("counters: no mdns daemon (" << error << "), this copy works alone");
        return discovery;
    };
    return std::make_shared<CounterService>(open, [] { return std::chrono::steady_clock::now(); },
                                            qv::os::HostName(), QV_BUILD_ID);
}
