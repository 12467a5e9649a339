#pragma once
// The shop's printers in a simulated day: what each does with the copies
// it is handed, what came out on paper, the receipt printer's print queue,
// and the pause the engine's rule owes a printer that failed during a job.
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "print/engine/printengine_ports.h"
#include "support/engine/fallback_table.h"

namespace sim {

// One copy (or part of one) that came out of a printer.
struct PaperCopy {
    std::string order_id;
    std::string target;
    std::int64_t job = 0;  // the journal id it printed for
    bool complete = false;
    bool reprint_mark = false;
    bool cancellation = false;
    std::int64_t started_ms = 0;  // real time its op was handed over
    int epoch = 0;                // the process that printed it
    // The kitchen whose ticket it is: the target, or the one it was moved from.
    std::string origin;
    // The printer said it may or may not be out, and it is out whole.
    bool ambiguous = false;
};

// How a printer behaves for the next copies. kPaused: a print queue stopped;
// kLateFinish: the whole copy comes out, but only after the client gave up
// waiting for it and called it uncertain.
enum class PrinterMood { kHealthy, kOffline, kRefusing, kFlaky, kCuttingShort, kSlow, kPaused, kLateFinish };
inline constexpr int kPrinterMoods = 8;

class Printers : public PrintPorts {
public:
    explicit Printers(std::mt19937_64& rng) : m_rng(rng) {}
    static const std::vector<std::string>& All();
    std::int64_t now_ms = 0;  // the real time

    // The engine itself never writes to a printer: its executor does.
    PrintOutcome Print(const std::string& target, CWaimaiOrder& order, bool reprint) override;
    // A print queue's job an attempt left, settled as the service's own luck has it.
    QueuedFate SettleQueuedJob(const std::string& target, int job, const std::string& name) override;
    std::size_t Depth(const std::string& target) override { return Queued(target) ? 2 : 1; }
    bool Exists(const std::string& target) override { return m_deleted.count(target) == 0; }
    bool Ready(const std::string& target) override;
    std::string Name(const std::string& target) override { return target; }
    std::vector<std::string> Routes() override;
    std::vector<std::string> KitchenTargets() override;
    Fallback FallbackOf(const std::string& target) override { return m_fallbacks.Of(target); }

    // The executor's steps of one op: begun, a copy handed to the queue, a
    // copy put on paper (or cut off by the power), the outcome known.
    void Begin(const std::string& target, int epoch);
    static bool Queued(const std::string& target) { return target == kShouyinTarget; }
    int HandToQueue(const PaperCopy& copy);
    PrintOutcome PutOnPaper(const PaperCopy& copy, int queue_job);
    // A copy the queue held behind one that did not print, taken back; part
    // of it may have begun.
    PrintOutcome TakeBack(const PrintOutcome& failed, int queue_job);
    void CutOff(const PaperCopy& copy);
    void Known(const std::string& target, const std::vector<PrintOutcome>& outcomes, int epoch);
    // How long the next copy takes on the target.
    std::int64_t PrintMs(const std::string& target);

    void SetMood(const std::string& target, PrinterMood mood) { m_moods[target] = mood; }
    // The kitchen's tickets go to `to` once it has been unable to print for `delay_ms`.
    void SetFallback(const std::string& target, const std::string& to, std::int64_t delay_ms) {
        m_fallbacks.Set(target, to, std::chrono::milliseconds(delay_ms));
    }
    // A new process, or the cashier's retry on the target, owes no pause for
    // the failures before it.
    int ForgetPauses() { m_lanes.clear(); return ++m_epoch; }
    void ForgetPause(const std::string& target) { m_lanes.erase(target); }
    void Delete(const std::string& target) { m_deleted.insert(target); }
    bool Deleted(const std::string& target) const { return m_deleted.count(target) != 0; }

    const std::vector<PaperCopy>& Paper() const { return m_paper; }
    // Attempts begun before the pause a failure during the job earned was over.
    std::vector<std::string> early_attempts;
    // Writes the engine tried to make on its own thread.
    int direct_prints = 0;
    // Attempts after a pause a failure during the job earned; queue jobs settled at a start.
    int pauses_waited_out = 0;
    int settled = 0;

    static std::string QueueName(int job) { return "job " + std::to_string(job); }

private:
    PrinterMood MoodNow(const std::string& target);

    std::mt19937_64& m_rng;
    // Apart from the day's own draws, so that a seed's script stays put.
    std::mt19937_64 m_queue_luck{41};
    std::map<std::string, PrinterMood> m_moods;
    std::set<std::string> m_deleted;
    fake::FallbackTable m_fallbacks;
    std::vector<PaperCopy> m_paper;
    struct QueuedJob {
        PaperCopy copy;
        bool ended = false;    // its outcome was known, or it was taken back
        bool printed = false;  // the copy is out whole
    };
    std::map<int, QueuedJob> m_queue;
    // The pause as the engine's rule makes it: 5 s doubling to 60 s per
    // failure since the last print; after a failure during the job no look
    // at the printer may cut it short.
    struct LanePause {
        int failures = 0;
        std::int64_t held_until = 0;
    };
    std::map<std::string, LanePause> m_lanes;
    int m_epoch = 0;
};

}  // namespace sim
