#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "api/cwaimaiorder.h"
#include "print/engine/engine_listener.h"
#include "print/engine/printengine_ports.h"
#include "support/engine/fallback_table.h"

// The print engine's world as a test decides it: time, printers, the
// vendor's details and confirmations, and what a sign-in is told. The
// world a simulated day draws from its seed is namespace sim (sim_*.h).
namespace fake {

// Time that moves only when told. The true time (`TrueMs`) is what a day
// plays by; the wall clock moves with it but may be set wrong.
class Clock : public EngineClock {
public:
    explicit Clock(std::int64_t wall_ms = 1'800'000'000'000) : m_wall(wall_ms) {}
    TimePoint Now() override;
    std::int64_t WallMs() override;
    std::int64_t TrueMs() const;
    void Advance(std::chrono::milliseconds by);
    // Never back: a time already passed leaves the clock as it is.
    void AdvanceTo(std::int64_t true_ms);
    void ShiftWall(std::int64_t by_ms);

    static TimePoint At(std::int64_t ms) { return TimePoint(std::chrono::milliseconds(ms)); }
    // TimePoint::max() (never) is INT64_MAX.
    static std::int64_t Ms(TimePoint when);

private:
    mutable std::mutex m_mutex;
    TimePoint m_now{std::chrono::hours(1)};
    std::int64_t m_wall;
};

// Printers whose answer the test scripts; every attempt is recorded.
class Ports : public PrintPorts {
public:
    struct Attempt {
        std::string target;
        std::string order_id;
        bool reprint = false;
        bool cancellation = false;
        bool printed = false;
        // The kitchen whose tickets went to `target` in its place.
        std::string moved_from;
    };
    using Behaviour = std::function<PrintOutcome(const std::string& target)>;

    // Routed to the receipt printer only, until told.
    Ports();

    PrintOutcome Print(const std::string& target, CWaimaiOrder& order, bool reprint) override;
    // As a print queue once QueueJobsFrom was told: each attempt is taken
    // as the next job, named "job <n>".
    PrintOutcome PrintNoting(const std::string& target, CWaimaiOrder& order, bool reprint,
                             const QueuedHook& queued) override;
    PrintOutcome PrintCancellation(const std::string& target, CWaimaiOrder& order, bool reprint) override;
    // Answered as the target's own prints are.
    PrintOutcome PrintMoved(const std::string& target, const std::string& origin, CWaimaiOrder& order,
                            bool reprint) override;
    PrintOutcome PrintMovedCancellation(const std::string& target, const std::string& origin, CWaimaiOrder& order,
                                        bool reprint) override;
    Fallback FallbackOf(const std::string& target) override;
    std::size_t Depth(const std::string& target) override;
    QueuedFate SettleQueuedJob(const std::string& target, int job, const std::string& name) override;
    bool Exists(const std::string& target) override;
    // Ready when the behaviour would print; no attempt is recorded.
    bool Ready(const std::string& target) override;
    std::string Name(const std::string& target) override { return target; }
    std::vector<std::string> Routes() override;
    std::vector<std::string> KitchenTargets() override;

    void SetBehaviour(Behaviour behaviour);
    // The behaviour of one target, over the general one.
    void SetBehaviour(const std::string& target, Behaviour behaviour);
    void SetRoutes(std::vector<std::string> routes);
    void SetKitchens(std::vector<std::string> kitchens);
    void SetDepth(const std::string& target, std::size_t depth);
    void Remove(const std::string& target);
    // The kitchen's tickets go to `to` once it has failed for `delay` (to empty: nowhere).
    void SetFallback(const std::string& target, const std::string& to, std::chrono::milliseconds delay);
    void QueueJobsFrom(int first);
    void SetQueuedFate(QueuedFate fate);
    std::vector<std::pair<int, std::string>> Settled();
    std::vector<Attempt> Attempts();
    std::vector<Attempt> Printed();
    // Attempts at the order (cancellation tickets aside).
    std::size_t AttemptsAt(const std::string& order_id);

    static PrintOutcome Prints(const std::string&);
    static PrintOutcome Offline(const std::string&);
    static PrintOutcome CutShort(const std::string&);
    // The connection refused; connected, no status answer.
    static PrintOutcome Refuses(const std::string&);
    static PrintOutcome Silent(const std::string&);

private:
    PrintOutcome Attempted(Attempt attempt);
    Behaviour BehaviourOf(const std::string& target);

    std::mutex m_mutex;
    Behaviour m_behaviour = &Ports::Prints;
    std::map<std::string, Behaviour> m_behaviours;
    std::vector<std::string> m_routes;
    std::vector<std::string> m_kitchens;
    std::map<std::string, std::size_t> m_depth;
    std::set<std::string> m_removed;
    FallbackTable m_fallbacks;
    std::vector<Attempt> m_attempts;
    int m_next_queue_job = 0;
    QueuedFate m_fate = QueuedFate::kMayHavePrinted;
    std::vector<std::pair<int, std::string>> m_settled;
};

// The vendor's order details: every order exists, waiting for the shop,
// unless told otherwise.
class Fetcher : public OrderFetcher {
public:
    bool Fetch(const std::string& order_id, const std::string& order_no, const std::string& account,
               CWaimaiOrder& order) override;
    bool FetchDetails(const std::string& order_id, const std::string& order_no, const std::string& account,
                      CWaimaiOrder& order, bool& refused) override;
    void SetFailing(bool failing);
    void SetStatus(const std::string& order_id, const std::string& status);
    // The vendor answers it has no such order.
    void Refuse(const std::string& order_id);
    // The accounts each fetch was made as.
    std::vector<std::string> Accounts();

private:
    std::mutex m_mutex;
    bool m_failing = false;
    std::map<std::string, std::string> m_status;
    std::set<std::string> m_refused;
    std::vector<std::string> m_accounts;
};

// The vendor's side of a confirmation: accepts unless told otherwise.
class Sender : public ConfirmationSender {
public:
    bool Confirm(const std::string& order_id, const std::string& order_no) override;
    void SetAccepting(bool accepting);
    std::vector<std::string> Sent();

private:
    std::mutex m_mutex;
    bool m_accepting = true;
    std::vector<std::string> m_sent;
};

// What one sign-in was told, in order.
class Listener : public EngineListener {
public:
    void NewOrder(const std::string& order_id, const std::string& order_no) override;
    void Ring(const std::string& order_id) override;
    void OrderDetails(const std::string& order_id, const std::string& order_no, const CWaimaiOrder* details) override;
    void ConfirmationEnded(const std::string& order_id, bool accepted) override;
    void SnapshotChanged(const std::shared_ptr<const EngineSnapshot>& snapshot) override;

    // "new <id>", "ring <id>", "details <id>/<no>" or "details <id> none",
    // "confirmed <id>" or "not confirmed <id>".
    std::vector<std::string> Told();
    std::shared_ptr<const EngineSnapshot> Last();

private:
    std::mutex m_mutex;
    std::vector<std::string> m_told;
    std::shared_ptr<const EngineSnapshot> m_last;
};

}  // namespace fake
