#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "order/cwaimaiorder.h"
#include "tool/cposprinter.h"
#include "tool/printjournal.h"

// The receipt printer's target name; a kitchen printer's is kChufangTarget + its date.
inline constexpr const char kShouyinTarget[] = "shouyin";
inline constexpr const char kChufangTarget[] = "chufang:";

struct PrintSpoolOptions {
    std::chrono::milliseconds retry_first{5000};  // first pause after a failure
    std::chrono::milliseconds retry_max{60000};   // the pause doubles up to this
    std::chrono::milliseconds give_up{30 * 60 * 1000};
    int fetchers = 3;  // detail fetches at a time
    // A fetch that has neither failed nor taken this long holds up the jobs
    // behind it on each printer, so that they keep push order.
    std::chrono::milliseconds slow_fetch{2000};
    // Journal entries older than this are pruned at start.
    std::chrono::milliseconds keep{7LL * 24 * 3600 * 1000};
    // The journal's database; empty: db/pos.db beside the executable.
    std::string journal_path;
};

// One print target as the UI shows it.
struct PrintTargetStatus {
    std::string target;
    std::string name;    // the kitchen printer's name, or the receipt printer's caption
    std::string status;  // as PrintOutcome::status; "unknown" before the first job
    std::string reason;  // why the last attempt did not print, empty after a print
    long long last_push_to_paper_ms = -1;  // -1: nothing printed yet
    std::size_t waiting = 0;
};

// The print path of one dispatcher: every job is journaled before it is
// queued, details are fetched a few orders at a time, and each print target
// has its own lane that prints its jobs in push order, retrying the oldest
// with a growing pause while the printer fails. Thread-safe.
class CPrintSpool {
public:
    explicit CPrintSpool(PrintSpoolOptions options);
    CPrintSpool(const CPrintSpool&) = delete;
    CPrintSpool& operator=(const CPrintSpool&) = delete;

    // Opens and prunes the journal and queues what it holds unfinished: a
    // job caught in the middle of its write is printed again, marked.
    void Open();

    // Journals and queues the order for every target the settings name;
    // from a push or a recovery, a target that already holds the order is
    // skipped. True when the order was new to this client.
    bool Submit(const std::string& order_id, const std::string& order_no, JournalSource source);
    // Queues an order already filled, as a reprint.
    void SubmitFilled(const CWaimaiOrder& order, bool shouyin, bool chufang);
    // Seen by this dispatcher or held by the journal.
    bool Knows(const std::string& order_id);

    // Worker bodies; each returns after Stop.
    void RunFetcher();
    void RunShouyinLane();
    void RunKitchenLanes();
    // Ends the workers; `drop_jobs` forgets the queued ones (the journal keeps them).
    void Stop(bool drop_jobs);

    std::vector<PrintTargetStatus> Snapshot();
    std::vector<JournalEntry> Today();
    // Prints a waiting or failed entry again now / gives it up.
    bool Retry(std::int64_t journal_id);
    bool Abandon(std::int64_t journal_id);

private:
    using Clock = std::chrono::steady_clock;
    struct Job {
        std::int64_t journal_id = 0;
        std::string order_key;  // m_orders key
        std::string order_no;
        std::string target;
        bool reprint_mark = false;
        Clock::time_point queued;
    };
    struct OrderSlot {
        enum class State { kNeedsFetch, kFetching, kReady, kGaveUp };
        std::string order_id;
        std::string order_no;
        State state = State::kNeedsFetch;
        CWaimaiOrder order;
        Clock::time_point next_try;
        std::chrono::milliseconds pause{0};
        Clock::time_point first;
        std::uint64_t seq = 0;
        int jobs = 0;
    };
    struct Lane {
        std::deque<Job> jobs;
        Clock::time_point next_try;
        std::chrono::milliseconds pause{0};
        std::string status = "unknown";
        std::string reason;
        long long last_ms = -1;
        bool has_worker = false;
    };

    void FetchLoop();
    void RunLane(const std::string& target);
    // Under m_mutex.
    void QueueJob(Job job, const std::string& order_id, const std::string& order_no, bool filled,
                  const CWaimaiOrder* order);
    void ReleaseSlot(const std::string& key);
    std::chrono::milliseconds NextPause(std::chrono::milliseconds pause) const;
    PrintOutcome PrintOn(const std::string& target, CWaimaiOrder& order, bool reprint);
    std::string TargetName(const std::string& target) const;

    const PrintSpoolOptions m_options;
    CPrintJournal m_journal;

    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stopping = false;
    std::map<std::string, OrderSlot> m_orders;
    std::map<std::string, Lane> m_lanes;
    std::set<std::string> m_seen;
    std::uint64_t m_next_seq = 1;
};
