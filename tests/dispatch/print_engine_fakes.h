#pragma once
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "print/engine/printengine_ports.h"
#include "api/cwaimaiorder.h"

// Time that moves only when told.
class FakeClock : public EngineClock {
public:
    TimePoint Now() override;
    std::int64_t WallMs() override;
    void Advance(std::chrono::milliseconds by);
    void SetWall(std::int64_t wall_ms);

private:
    std::mutex m_mutex;
    TimePoint m_now{std::chrono::hours(1)};
    std::int64_t m_wall = 1'800'000'000'000;
};

// Printers whose answer each test decides. Every attempt is recorded; an
// attempt can be held open until the test lets it go.
class FakePorts : public PrintPorts {
public:
    struct Attempt {
        std::string target;
        std::string order_id;
        bool reprint;
        bool cancellation = false;  // the order's cancellation ticket
    };
    using Behaviour = std::function<PrintOutcome(const std::string& target)>;

    PrintOutcome Print(const std::string& target, CWaimaiOrder& order, bool reprint) override;
    PrintOutcome PrintCancellation(const std::string& target, CWaimaiOrder& order, bool reprint) override;
    // As a print queue: each attempt is told as job `QueueJobs` hands out
    // (none while it is 0), named "job <n>".
    PrintOutcome PrintNoting(const std::string& target, CWaimaiOrder& order, bool reprint,
                             const QueuedHook& queued) override;
    // Answers `SetQueuedFate`'s fate and notes what it was asked.
    QueuedFate SettleQueuedJob(const std::string& target, int job, const std::string& name) override;
    bool Exists(const std::string& target) override;
    // Ready when the behaviour would print; no attempt is recorded.
    bool Ready(const std::string& target) override;
    std::string Name(const std::string& target) override { return target; }
    // Routed as the test's settings say.
    std::vector<std::string> Routes() override { return SettingsRoutes(); }
    std::vector<std::string> KitchenTargets() override { return SettingsKitchenTargets(); }

    void SetBehaviour(Behaviour behaviour);
    void Remove(const std::string& target);
    // Attempts start but do not return until Release.
    void Hold();
    void Release();
    bool WaitForAttempts(std::size_t count);
    std::vector<Attempt> Attempts();
    // Attempts that came out as printed.
    std::vector<Attempt> Printed();

    void QueueJobsFrom(int first);
    void SetQueuedFate(QueuedFate fate);
    std::vector<std::pair<int, std::string>> Settled();

    static PrintOutcome Prints(const std::string&);
    static PrintOutcome Offline(const std::string&);
    static PrintOutcome CutShort(const std::string&);
    // The connection refused; connected, no status answer.
    static PrintOutcome Refuses(const std::string&);
    static PrintOutcome Silent(const std::string&);

private:
    PrintOutcome Attempted(Attempt attempt);

    std::mutex m_mutex;
    std::condition_variable m_cv;
    Behaviour m_behaviour = &FakePorts::Prints;
    std::set<std::string> m_removed;
    bool m_hold = false;
    std::vector<Attempt> m_attempts;
    std::vector<Attempt> m_printed;
    int m_next_queue_job = 0;
    QueuedFate m_fate = QueuedFate::kMayHavePrinted;
    std::vector<std::pair<int, std::string>> m_settled;
};

// The vendor's order details: every order exists unless told otherwise.
class FakeFetcher : public OrderFetcher {
public:
    bool Fetch(const std::string& order_id, const std::string& order_no, const std::string& account,
               CWaimaiOrder& order) override;
    void SetFailing(bool failing);
    // The state the vendor reports for an order ("未处理" unless set).
    void SetStatus(const std::string& order_id, const std::string& status);
    // The accounts each fetch was made as.
    std::vector<std::string> Accounts();

private:
    std::mutex m_mutex;
    bool m_failing = false;
    std::map<std::string, std::string> m_status;
    std::vector<std::string> m_accounts;
};
