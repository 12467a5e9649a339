#include "print/engine/engine_state.h"

#include "base/loginit.h"

namespace {

// Jobs of one run at most.
constexpr std::size_t kLongestRun = 8;

}  // namespace

EngineState::Milliseconds EngineState::ProbeInterval(const Lane& lane, TimePoint now) const {
    const bool soon = lane.unanswered && now - lane.failing_since < m_options.probe_soon_for;
    return soon ? std::min(m_options.probe_soon, m_options.probe_every) : m_options.probe_every;
}

bool EngineState::SlotReady(const std::string& key) const {
    auto slot = m_slots.find(key);
    return slot == m_slots.end() || slot->second.state == Slot::State::kReady;
}

void EngineState::DecideLanes(TimePoint now, Decided& decided) {
    MoveToFallbacks(now, decided);
    for (auto& lane : m_lanes) {
        if (!lane.second.op) DecideLane(lane.first, lane.second, now, decided);
    }
}

void EngineState::DecideLane(const std::string& target, Lane& lane, TimePoint now, Decided& decided) {
    // The oldest job whose order is known; one still waiting for its details
    // does not hold up those behind it, but one whose fetch is merely under
    // way is waited for, so that tickets come out in push order. A parked
    // job holds up nobody.
    auto pick = lane.jobs.end();
    for (auto it = lane.jobs.begin(); it != lane.jobs.end(); ++it) {
        const Job& job = m_jobs[*it];
        if (Parked(job.row.account)) continue;
        auto slot = m_slots.find(job.slot);
        if (slot == m_slots.end() || slot->second.state == Slot::State::kReady) {
            pick = it;
            break;
        }
        const TimePoint slow = slot->second.first + m_options.slow_fetch;
        if (slot->second.pause.count() == 0 && now < slow) {
            Due(slow);
            break;
        }
    }
    if (pick == lane.jobs.end()) return;
    if (lane.next_try > now) {
        const bool probed = lane.probed && lane.pause > ProbeInterval(lane, now);
        if (probed && now >= lane.next_probe) {
            // A printer back before its pause is over prints at once.
            lane.next_probe = now + ProbeInterval(lane, now);
            lane.op = NewOp(OpKind::kProbe, target);
            decided.probes.push_back(ProbeOp{lane.op, target});
            return;
        }
        Due(lane.next_try);
        if (probed) Due(lane.next_probe);
        return;
    }
    // A printer that holds several jobs is handed the next receipts while
    // one completes; a run never passes a job that is not ready to print.
    // A moved ticket goes on its own: a run hands the printer its own copies only.
    std::vector<std::int64_t> run{*pick};
    const JournalEntry& first = m_jobs[*pick].row;
    if (first.source != JournalSource::kCancellation && first.moved_from.empty() && m_ports->Depth(target) > 1) {
        for (auto it = std::next(pick); it != lane.jobs.end() && run.size() < kLongestRun; ++it) {
            const Job& job = m_jobs[*it];
            if (Parked(job.row.account)) continue;
            if (!SlotReady(job.slot) || job.abandon || job.row.source == JournalSource::kCancellation ||
                !job.row.moved_from.empty()) {
                break;
            }
            run.push_back(*it);
        }
    }
    PrintOp op;
    op.op = lane.op = NewOp(OpKind::kPrint, target);
    op.target = target;
    for (std::int64_t id : run) {
        Job& job = m_jobs[id];
        // Journaled as attempted before its first byte: a power cut then
        // leaves it "printing", reprinted marked.
        job.row.state = JournalState::kPrinting;
        ++job.row.attempts;
        job.row.note.clear();
        job.row.queue_job = 0;
        job.row.queue_name.clear();
        Touch(job.row);
        job.op = op.op;
        auto slot = m_slots.find(job.slot);
        PrintItem item;
        item.job = id;
        if (slot != m_slots.end()) item.order = slot->second.order;
        item.reprint = job.row.reprint;
        item.cancellation = job.row.source == JournalSource::kCancellation;
        item.moved_from = job.row.moved_from;
        op.items.push_back(std::move(item));
    }
    m_ops[op.op].jobs = run;
    decided.prints.push_back(std::move(op));
}

void EngineState::On(ev::PrintQueued& e) {
    auto op = m_ops.find(e.op);
    if (op == m_ops.end() || e.item >= op->second.jobs.size()) return;
    auto job = m_jobs.find(op->second.jobs[e.item]);
    if (job == m_jobs.end()) return;
    // A start after a crash looks the queue's job up instead of printing blind.
    job->second.row.queue_job = e.queue_job;
    job->second.row.queue_name = e.queue_name;
    // Not waited for: without it the job is only reprinted marked.
    Touch(job->second.row, true);
}

void EngineState::On(ev::ProbeDone& e) {
    auto op = m_ops.find(e.op);
    if (op == m_ops.end()) return;
    const std::string target = op->second.key;
    Lane& lane = m_lanes[target];
    m_ops.erase(op);
    lane.op = 0;
    // One that failed during the job answers looks all the same: it waits
    // out its pause whatever a look says.
    if (!e.ready || (!lane.probed && m_clock->Now() < lane.next_try)) return;
    lane.next_try = TimePoint();
    if (!lane.moving_to.empty()) Recovered(target, lane);
}

void EngineState::On(ev::PrintDone& e) {
    auto op = m_ops.find(e.op);
    if (op == m_ops.end()) return;
    const std::string target = op->second.key;
    const std::vector<std::int64_t> run = op->second.jobs;
    m_ops.erase(op);
    m_lanes[target].op = 0;
    std::vector<PrintOutcome> outcomes = e.outcomes;
    PrintOutcome kept;
    kept.kind = PrintOutcome::Kind::kNotReady;
    kept.reason = "not handed over";
    for (std::size_t i = outcomes.size(); i < run.size(); ++i) {
        // Counted as attempted when the run began, but never went out.
        auto job = m_jobs.find(run[i]);
        if (job != m_jobs.end() && job->second.row.attempts > 0) --job->second.row.attempts;
    }
    outcomes.resize(run.size(), kept);
    const PrintOutcome* failure = nullptr;
    for (std::size_t i = 0; i < run.size(); ++i) {
        // What was taken back behind an unprinted job earns the lane no
        // pause of its own, and waits for the same reason.
        PrintOutcome outcome = outcomes[i];
        if (failure) {
            outcome.status = failure->status;
            outcome.reason = failure->reason;
        }
        auto job = m_jobs.find(run[i]);
        if (job != m_jobs.end()) EndAttempt(target, job->second, outcome, failure != nullptr);
        if (!failure && outcome.kind != PrintOutcome::Kind::kPrinted) failure = &outcomes[i];
    }
    m_changed = true;
}

void EngineState::EndAttempt(const std::string& target, Job& job, const PrintOutcome& outcome, bool behind) {
    const bool printed = outcome.kind == PrintOutcome::Kind::kPrinted;
    const TimePoint now = m_clock->Now();
    job.op = 0;
    Lane& lane = m_lanes[target];
    if (!behind) {
        lane.status = outcome.status;
        lane.reason = outcome.reason;
    }
    const bool deleted = !printed && !m_ports->Exists(target);
    const bool expired = !printed && now - job.queued >= m_options.give_up;
    const char* note = job.abandon ? kFailAbandoned : deleted ? kFailPrinterDeleted : expired ? kFailGaveUp : nullptr;
    if (printed && !behind) {
        if (!lane.moving_to.empty()) Recovered(target, lane);
        lane.pause = Milliseconds(0);
        lane.next_try = TimePoint();
        lane.last_ms = ElapsedMs(job.queued);
        lane.last_wall_ms = m_clock->WallMs();
    } else if (!printed && !behind) {
        if (lane.pause.count() == 0) lane.failing_since = now;
        lane.pause = NextPause(lane.pause);
        lane.next_try = now + lane.pause;
        // Cut off mid-ticket, or silent after it: the printer took the
        // connection and answered before the job, and will again.
        lane.probed = !outcome.partial;
        lane.unanswered = outcome.status == "unreachable" || outcome.status == "unknown";
        lane.next_probe = now + ProbeInterval(lane, now);
    }
    if (printed && job.abandon) job.abandon = false;
    if (printed) {
        EndJob(job.row.id, JournalState::kPrinted, "");
        return;
    }
    if (note) {
        EndUnprinted(job.row.id, note);
        return;
    }
    // Back among the waiting jobs: its order may have closed meanwhile.
    m_recheck_jobs = true;
    // The mark is kept before the job can be resumed as merely waiting.
    if (outcome.partial) job.row.reprint = true;
    job.row.state = JournalState::kWaiting;
    job.row.note = outcome.reason;
    Touch(job.row);
    const bool probed = lane.probed && lane.pause > ProbeInterval(lane, now);
    const char* sooner = probed ? ", sooner once it is back" : "";
    const char* what = outcome.kind == PrintOutcome::Kind::kNotReady ? "printer not ready (" : "print failed (";
    LOG_INFO(what << outcome.reason << "), order no:" << job.row.order_no << " printer:" << m_ports->Name(target)
                  << ", retry in " << lane.pause.count() << " ms" << sooner);
}
