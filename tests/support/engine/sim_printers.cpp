/*
 * Decides what each copy handed to a printer turns into, from that printer's mood. The outcome
 * returned is what the engine hears, while m_paper records what came out, and the two may differ.
 * A print op calls Begin, then PutOnPaper copy by copy, with HandToQueue before it and TakeBack
 * after a failure on queue printers, and last Known, which sets the pause that the next Begin
 * checks.
 */
#include "support/engine/sim_printers.h"

#include <algorithm>

namespace sim {

const std::vector<std::string>& Printers::All() {
    static const std::vector<std::string> all{kShouyinTarget, std::string(kChufangTarget) + "1",
                                              std::string(kChufangTarget) + "2"};
    return all;
}

// Puts nothing on paper; it just counts the call and returns a default outcome.
PrintOutcome Printers::Print(const std::string&, CWaimaiOrder&, bool) {
    ++direct_prints;
    return PrintOutcome{};
}

std::vector<std::string> Printers::Routes() {
    std::vector<std::string> routes;
    for (const std::string& target : All()) {
        if (!Deleted(target)) routes.push_back(target);
    }
    return routes;
}

std::vector<std::string> Printers::KitchenTargets() {
    std::vector<std::string> kitchens = Routes();
    kitchens.erase(std::remove(kitchens.begin(), kitchens.end(), kShouyinTarget), kitchens.end());
    return kitchens;
}

// Flaky and late-finishing printers answer not ready, although PutOnPaper may get a whole ticket
// out of them.
bool Printers::Ready(const std::string& target) {
    // One that cuts each ticket short still answers a look at it.
    const PrinterMood mood = m_moods[target];
    return !Deleted(target) &&
           (mood == PrinterMood::kHealthy || mood == PrinterMood::kSlow || mood == PrinterMood::kCuttingShort);
}

// The base time is 200 to 1999 ms, and a slow printer adds 1000 to 20999 more.
std::int64_t Printers::PrintMs(const std::string& target) {
    const std::int64_t ms = 200 + static_cast<std::int64_t>(m_rng() % 1800);
    return m_moods[target] == PrinterMood::kSlow ? ms + 1000 + static_cast<std::int64_t>(m_rng() % 20000) : ms;
}

// held_until 0 means no pause. Starting at 7000 on a lane held until 10000 is noted as 3000 ms
// early; an op of another epoch is not judged.
void Printers::Begin(const std::string& target, int epoch) {
    auto lane = m_lanes.find(target);
    if (epoch != m_epoch || lane == m_lanes.end() || lane->second.held_until == 0) return;
    if (now_ms >= lane->second.held_until) {
        ++pauses_waited_out;
        return;
    }
    early_attempts.push_back(target + ", " + std::to_string(lane->second.held_until - now_ms) +
                             " ms before its pause was over");
}

int Printers::HandToQueue(const PaperCopy& copy) {
    // Numbers start at 1, which leaves 0 to mean not queued, and they stay unique because no job
    // is removed from m_queue.
    const int job = static_cast<int>(m_queue.size()) + 1;
    m_queue[job].copy = copy;
    return job;
}

PrinterMood Printers::MoodNow(const std::string& target) {
    PrinterMood mood = m_deleted.count(target) ? PrinterMood::kRefusing : m_moods[target];
    // A flaky printer draws a fresh mood for each copy; drawing flaky itself counts as healthy.
    if (mood == PrinterMood::kFlaky) mood = static_cast<PrinterMood>(m_rng() % kPrinterMoods);
    return mood == PrinterMood::kFlaky ? PrinterMood::kHealthy : mood;
}

PrintOutcome Printers::PutOnPaper(const PaperCopy& handed, int queue_job) {
    PaperCopy copy = handed;
    PrintOutcome outcome;
    switch (MoodNow(copy.target)) {
        case PrinterMood::kHealthy:
        case PrinterMood::kSlow:
        case PrinterMood::kFlaky:
            outcome.kind = PrintOutcome::Kind::kPrinted;
            outcome.status = "online";
            copy.complete = true;
            m_paper.push_back(copy);
            break;
        case PrinterMood::kOffline:
            outcome.kind = PrintOutcome::Kind::kNotReady;
            outcome.status = outcome.reason = "paper out";
            break;
        case PrinterMood::kRefusing:
            outcome.status = "unreachable";
            outcome.reason = "refused";
            break;
        case PrinterMood::kCuttingShort:
            outcome.status = "unknown";
            outcome.reason = "closed mid-ticket";
            outcome.partial = true;
            m_paper.push_back(copy);
            break;
        case PrinterMood::kPaused:
            outcome.kind = PrintOutcome::Kind::kNotReady;
            outcome.status = outcome.reason = "paused";
            break;
        case PrinterMood::kLateFinish:
            outcome.status = "online";
            outcome.reason = "job not completed";
            outcome.partial = true;
            // The whole ticket came out although the outcome reports a partial failure; ambiguous
            // marks such a copy.
            copy.complete = copy.ambiguous = true;
            m_paper.push_back(copy);
            break;
    }
    if (queue_job > 0) {
        m_queue[queue_job].ended = true;
        m_queue[queue_job].printed = outcome.kind == PrintOutcome::Kind::kPrinted;
    }
    return outcome;
}

// A job taken back is marked ended, so SettleQueuedJob later answers kMayHavePrinted for it and
// puts out no further copy.
PrintOutcome Printers::TakeBack(const PrintOutcome& failed, int queue_job) {
    QueuedJob& waiting = m_queue[queue_job];
    waiting.ended = true;
    PrintOutcome back;
    back.kind = PrintOutcome::Kind::kNotReady;
    back.status = failed.status;
    back.reason = "taken back";
    // A queue that cannot print began nothing; after a failed job the next
    // may have begun as it was cancelled.
    if (failed.kind != PrintOutcome::Kind::kNotReady && m_queue_luck() % 2 == 0) {
        back.kind = PrintOutcome::Kind::kFailed;
        back.partial = true;
        m_paper.push_back(waiting.copy);
    }
    return back;
}

void Printers::CutOff(const PaperCopy& copy) {
    PaperCopy part = copy;
    part.complete = false;
    m_paper.push_back(part);
}

// Pauses grow with failures in a row: 5000, 10000, 20000, 40000, then 60000 ms, as 80000 is
// capped. Limiting the shift to 4 keeps the value bounded however long the run. A partial failure
// holds the lane; any other failure raises the count but sets held_until to 0.
void Printers::Known(const std::string& target, const std::vector<PrintOutcome>& outcomes, int epoch) {
    if (epoch != m_epoch) return;
    LanePause& lane = m_lanes[target];
    for (const PrintOutcome& outcome : outcomes) {
        if (outcome.kind == PrintOutcome::Kind::kPrinted) {
            // A printed copy clears the pause and the count, so a partial failure right behind it
            // earns 5000 ms again.
            lane = LanePause();
            continue;
        }
        // Only the first copy that failed earns a pause: the ones behind it were taken back.
        const std::int64_t pause = std::min<std::int64_t>(5000LL << std::min(lane.failures, 4), 60000);
        ++lane.failures;
        lane.held_until = outcome.partial ? now_ms + pause : 0;
        break;
    }
}

QueuedFate Printers::SettleQueuedJob(const std::string&, int job, const std::string& name) {
    ++settled;
    auto it = m_queue.find(job);
    if (it == m_queue.end() || name != QueueName(job)) return QueuedFate::kMayHavePrinted;
    QueuedJob& queued = it->second;
    if (queued.printed) return QueuedFate::kCompleted;
    if (queued.ended) return QueuedFate::kMayHavePrinted;
    // Set before the draw, so the fate is drawn once: a second call prints no further copy.
    queued.ended = true;
    switch (m_queue_luck() % 3) {
        case 0:
            queued.copy.complete = queued.printed = true;
            m_paper.push_back(queued.copy);
            return QueuedFate::kCompleted;
        case 1:
            return QueuedFate::kNeverBegun;
        default:
            m_paper.push_back(queued.copy);
            return QueuedFate::kMayHavePrinted;
    }
}

}  // namespace sim
