#include "print/engine/engine_state.h"

#include "base/loginit.h"

void EngineState::MoveToFallbacks(TimePoint now, Decided& decided) {
    for (auto& [target, lane] : m_lanes) {
        // An attempt under way ends on its own printer first: what it left
        // on paper decides whether the copy that moves is marked.
        if (!IsKitchen(target) || lane.op) continue;
        if (lane.pause.count() == 0 && lane.moving_to.empty()) continue;
        const PrintPorts::Fallback fallback = m_ports->FallbackOf(target);
        if (fallback.to.empty() || fallback.to == target || !m_ports->Exists(fallback.to)) {
            lane.moving_to.clear();
            continue;
        }
        if (lane.moving_to.empty()) {
            if (lane.jobs.empty()) continue;
            const TimePoint due = lane.failing_since + fallback.delay;
            if (now < due) {
                Due(due);
                continue;
            }
            LOG_INFO("kitchen printer unable to print for " << fallback.delay.count() / 1000
                                                            << " s, its tickets go to " << m_ports->Name(fallback.to)
                                                            << ", printer:" << m_ports->Name(target));
            lane.next_probe = now;
            m_changed = true;
        }
        lane.moving_to = fallback.to;
        std::vector<std::int64_t> moving;
        for (std::int64_t id : lane.jobs) {
            const Job& job = m_jobs[id];
            // A ticket moves once: one that came here from another printer
            // waits for this one. Cancellation tickets stay with the
            // kitchen that has the ticket they take back.
            if (job.op || job.abandon || Parked(job.row.account) || !job.row.moved_from.empty() ||
                job.row.source == JournalSource::kCancellation) {
                continue;
            }
            moving.push_back(id);
        }
        for (std::int64_t id : moving) MoveJob(id, fallback.to);
        if (!lane.jobs.empty()) continue;
        // Nothing left to try it with: looked at until it is back.
        if (now >= lane.next_probe) {
            lane.next_probe = now + m_options.probe_every;
            lane.op = NewOp(OpKind::kProbe, target);
            decided.probes.push_back(ProbeOp{lane.op, target});
        } else {
            Due(lane.next_probe);
        }
    }
}

void EngineState::MoveJob(std::int64_t id, const std::string& to) {
    const Job& job = m_jobs[id];
    // The same slot and age: its order's details and its give-up time go with it.
    JournalEntry row = NewRow(job.row.account, job.row.order_id, job.row.order_no, to, job.row.source,
                              job.row.reprint);
    row.moved_from = job.row.target;
    const std::string slot = job.slot;
    const TimePoint queued = job.queued;
    LOG_INFO("kitchen ticket moved, order no:" << row.order_no << " from:" << m_ports->Name(row.moved_from)
                                               << " to:" << m_ports->Name(to)
                                               << (row.reprint ? ", headed 补打: part of it may be on paper" : ""));
    // Queued before the old one ends, so that the order's slot stays.
    QueueJob(std::move(row), slot, queued, nullptr);
    EndJob(id, JournalState::kFailed, kMovedToNote + m_ports->Name(to));
}

void EngineState::Recovered(const std::string& target, Lane& lane) {
    LOG_INFO("kitchen printer back, new tickets print on it again: " << m_ports->Name(target));
    lane.moving_to.clear();
    // Its failures since the last print still count towards its next pause;
    // its delay before tickets move again begins now.
    lane.failing_since = m_clock->Now();
    lane.next_try = TimePoint();
    m_changed = true;
}
