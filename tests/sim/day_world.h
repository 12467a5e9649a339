#pragma once
// The shop day's world and its script: what the day plays, shared by its
// play (day_play.cpp), its script (day_script.cpp) and its verdict
// (day_judge.cpp).
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "print/engine/engine_listener.h"
#include "print/engine/printengine.h"
#include "sim/day.h"
#include "support/engine/engine_fakes.h"
#include "support/engine/sim_disk.h"
#include "support/engine/sim_executor.h"
#include "support/engine/sim_printers.h"
#include "support/engine/sim_vendor.h"

namespace shopday {

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kDay = 3 * 60 * kMinute;  // the busy part of the day
constexpr std::int64_t kGiveUp = 30 * kMinute;
inline const char* const kShops[] = {"shop01", "shop02"};

// The client process dies here: memory and ops in flight are gone, the disk kept.
struct SimCrash {
    bool power_cut = false;
};

enum class Kind {
    kPush, kHandPrint, kCancel, kLinkDown, kLinkUp, kCrash, kPowerCut, kSignIn, kSignOut, kAbandon, kRetry,
    kMood, kDelete, kDiskFull, kDiskFine, kWallJump, kHeal, kForgedId, kConfirmByHand, kRestart, kBoot, kQuit,
};

struct Event {
    explicit Event(Kind kind_, std::string order_id_ = "", std::string target_ = "", std::int64_t arg_ = 0)
        : kind(kind_), order_id(std::move(order_id_)), target(std::move(target_)), arg(arg_) {}
    Kind kind;
    std::string order_id;  // or the account, for kSignIn
    std::string target;
    std::int64_t arg = 0;
};

class Day;

// What the engine tells one sign-in.
class SimListener : public EngineListener {
public:
    SimListener(Day& day, int generation) : m_day(day), m_generation(generation) {}
    void NewOrder(const std::string& order_id, const std::string& order_no) override;
    void Ring(const std::string&) override {}
    void OrderDetails(const std::string& order_id, const std::string& order_no, const CWaimaiOrder* details) override;
    void ConfirmationEnded(const std::string& order_id, bool accepted) override;
    void SnapshotChanged(const std::shared_ptr<const EngineSnapshot>& snapshot) override;

private:
    Day& m_day;
    const int m_generation;
};

class Day {
public:
    Day(std::uint64_t seed, std::ostream* trace)
        : m_rng(seed), m_forger(seed * 37 + 1), m_failover(seed * 53 + 7), m_printers(m_rng), m_vendor(m_rng), m_trace(trace) {}
    ShopDayVerdict Play();

private:
    friend class SimListener;

    std::int64_t Rand(std::int64_t below) { return below <= 0 ? 0 : static_cast<std::int64_t>(m_rng() % below); }
    bool Chance(int percent) { return Rand(100) < percent; }
    void At(std::int64_t when, Event event) { m_events.emplace(m_start + when, std::move(event)); }
    std::int64_t Now() const { return m_clock.TrueMs(); }
    std::ostream* Trace();
    void Fail(const std::string& what) { m_verdict.failures.push_back(what); }
    void Happened(const char* situation) { m_verdict.situations.insert(situation); }

    // day_script.cpp
    void Script();

    // day_play.cpp
    void Apply(const Event& event);
    void Push(const Event& event);
    void CashierPick(Kind kind);
    void Boot(const std::string& account);
    void SignIn(const std::string& account);
    void SignOut();
    void Recover();
    void BeginQuit(bool restart);
    void Died(const SimCrash& crash);
    // The quit completed: the process is gone.
    void Exited();
    // The process is gone, crashed or quit.
    void DropProcess();
    // Details a sign-in waited for longer than a fetch takes.
    void CheckDetailsCame();
    void MaybeCrash(int per_mille, bool inside_write);
    void BeforeStep();
    // Tells the world's parts the real time.
    void SyncTime();
    // Runs the engine's batches until nothing is queued; false when it never settles.
    bool Settle();
    bool Up() const { return m_engine && !m_quitting; }
    void Post(EngineEvent event);
    std::string AccountOf(std::int64_t job, const std::string& order_id);

    // day_judge.cpp
    void Judge();
    void JudgeOrder(const sim::Vendor::Order& order, const std::map<std::string, int>& complete,
                    const std::map<std::string, int>& unmarked, const std::map<std::string, int>& ambiguous);

    std::mt19937_64 m_rng;
    // Their own streams, so that forged frames and fallbacks leave the rest of the script as it was.
    std::mt19937_64 m_forger;
    std::mt19937_64 m_failover;
    // The wall clock as far ahead of the true time as the days have always played it.
    fake::Clock m_clock{1'800'003'600'000};
    sim::Disk m_disk;
    sim::Printers m_printers;
    sim::Vendor m_vendor;
    std::ostream* m_trace;
    std::int64_t m_start = m_clock.TrueMs();
    std::int64_t m_end = 0;
    std::multimap<std::int64_t, Event> m_events;
    ShopDayVerdict m_verdict;

    // The client process: null while it is down.
    std::shared_ptr<sim::Executor> m_executor;
    std::unique_ptr<PrintEngine> m_engine;
    std::shared_ptr<const EngineSnapshot> m_snapshot;
    std::shared_ptr<SimListener> m_listener;  // the sign-in's
    std::string m_account = kShops[0];  // who signs in at the next start
    bool m_signed_in = false;
    bool m_quitting = false;
    bool m_closed = false;  // the day's last quit came: no start after it
    bool m_restart_after_quit = false;
    std::int64_t m_quit_at = 0;
    bool m_link_up = true;
    bool m_faults = true;  // off once the day heals
    int m_crash_budget = 0;
    std::int64_t m_wall_set_back = 0;
    int m_generations = 0;
    int m_sign_ins = 0;
    bool m_disk_was_full = false;
    bool m_deferred = false;  // the next batch waits for another op's result

    // What the verdict needs beyond the world's own records.
    std::map<std::string, int> m_hand_prints;  // order + target
    // A job as the cashier and the paper name it: without a journal each
    // process numbers its jobs afresh.
    using JobKey = std::pair<int, std::int64_t>;
    JobKey KeyOf(std::int64_t job, int epoch) const { return {m_disk.unreadable ? epoch : 0, job}; }
    int m_epoch = 0;
    std::map<JobKey, std::int64_t> m_abandoned;  // -> when
    // Abandons posted and not yet applied; applied but kept off the disk by
    // a refused write; and those a crash forgot, with when they held.
    std::map<JobKey, std::int64_t> m_abandons_posted;
    std::map<JobKey, std::int64_t> m_abandoned_unwritten;
    struct LostAbandon {
        JobKey job;
        std::int64_t from;
        std::int64_t until;
    };
    std::vector<LostAbandon> m_abandons_lost;
    std::map<JobKey, std::vector<std::int64_t>> m_retried;
    std::map<std::string, int> m_order_retries;  // by order id
    std::set<std::string> m_announced;
    std::set<int> m_listening;  // generations signed in now
    std::set<std::string> m_hand_first;
    std::set<std::string> m_confirmed_by_hand;
    std::set<std::string> m_forged;
    std::vector<sim::PaperCopy> m_interrupted;
    // The executor's findings, gathered as each process ends.
    std::vector<std::string> m_faults_seen;
    // Orders named to the engine since its last batch, and those a crash
    // cut off before the engine took them.
    std::set<std::string> m_named;
    std::set<std::string> m_cut_off;
    // Confirmed by the window's own request and not yet told to the engine;
    // those a crash took before the engine heard (the vendor has them, the journal cannot).
    std::set<std::string> m_hand_confirms_posted;
    std::set<std::string> m_hand_confirms_lost;
    // Announced to a sign-in, awaiting their details since when.
    std::map<std::pair<int, std::string>, std::int64_t> m_awaiting_since;
    std::set<std::pair<int, std::string>> m_detailed;
    std::set<std::string> m_parked_accounts;  // signed out with jobs unfinished
};

}  // namespace shopday
