#include "print/engine/engine_state.h"

#include <algorithm>

#include "base/loginit.h"
#include "print/engine/orderstatusgate.h"

EngineState::Slot& EngineState::SlotFor(const std::string& key, const std::string& account,
                                        const std::string& order_id, const std::string& order_no) {
    Slot& slot = m_slots[key];
    if (slot.jobs == 0 && slot.seq == 0) {
        slot.order_id = order_id;
        slot.order_no = order_no;
        slot.account = account;
        slot.seq = m_next_seq++;
        slot.first = slot.next_try = m_clock->Now();
    }
    return slot;
}

void EngineState::QueueJob(JournalEntry row, const std::string& slot_key, TimePoint queued,
                           const CWaimaiOrder* filled) {
    auto existing = m_slots.find(slot_key);
    if (existing == m_slots.end() || (existing->second.jobs == 0 && existing->second.seq == 0)) {
        Slot& slot = SlotFor(slot_key, row.account, row.order_id, row.order_no);
        if (filled) {
            slot.state = Slot::State::kReady;
            slot.order = *filled;
        }
    } else if (existing->second.state == Slot::State::kGaveUp) {
        // Asked again after giving up: a fresh start.
        Slot& slot = existing->second;
        slot.state = Slot::State::kNeedsFetch;
        slot.first = slot.next_try = m_clock->Now();
        slot.pause = Milliseconds(0);
    }
    Slot& slot = m_slots[slot_key];
    ++slot.jobs;
    // A job of an order already closed, or for a printer gone, ends with the next batch.
    m_recheck_jobs = m_recheck_jobs || slot.state == Slot::State::kClosed || m_lanes[row.target].deleted;
    m_next_give_up = std::min(m_next_give_up, queued + m_options.give_up);
    m_give_up_wake = std::min(m_give_up_wake, queued + m_options.give_up);
    ++m_lanes[row.target].accounts[row.account];
    Job& job = m_jobs[row.id];
    job.row = std::move(row);
    job.slot = slot_key;
    job.queued = queued;
    Touch(job.row);
    m_lanes[job.row.target].jobs.push_back(job.row.id);
}

void EngineState::ReleaseSlot(const std::string& key) {
    auto it = m_slots.find(key);
    if (it == m_slots.end()) return;
    Slot& slot = it->second;
    if (--slot.jobs <= 0 && slot.state != Slot::State::kFetching && !slot.details_owed && !slot.verdict) {
        EraseSlot(it);
    }
}

void EngineState::EraseSlot(std::map<std::string, Slot>::iterator slot) {
    if (slot->second.details_owed) OweDetails(slot->second, false);
    m_slots.erase(slot);
}

void EngineState::EndJob(std::int64_t id, JournalState state, const std::string& note) {
    auto it = m_jobs.find(id);
    if (it == m_jobs.end()) return;
    Job& job = it->second;
    job.row.state = state;
    job.row.note = note;
    // The printed mark comes after the paper: a power cut losing it brings a
    // marked copy, never a lost one.
    Touch(job.row, state == JournalState::kPrinted);
    Lane& lane = m_lanes[job.row.target];
    lane.jobs.erase(std::remove(lane.jobs.begin(), lane.jobs.end(), id), lane.jobs.end());
    auto account = lane.accounts.find(job.row.account);
    if (account != lane.accounts.end() && --account->second == 0) lane.accounts.erase(account);
    const std::string slot = job.slot;
    m_jobs.erase(it);
    ReleaseSlot(slot);
}

void EngineState::EndUnprinted(std::int64_t id, const std::string& note) {
    auto it = m_jobs.find(id);
    if (it == m_jobs.end()) return;
    LOG_INFO("print job ended without printing (" << note << "), order no:" << it->second.row.order_no
                                                  << " printer:" << m_ports->Name(it->second.row.target));
    EndJob(id, JournalState::kFailed, note);
}

std::string EngineState::DueNote(const Job& job, bool deleted, TimePoint now, TimePoint& wake) {
    if (job.abandon) return kFailAbandoned;
    // A moved ticket's dishes are those its own printer takes: without it, nobody knows them.
    const bool origin_deleted = !job.row.moved_from.empty() && !m_ports->Exists(job.row.moved_from);
    if (deleted || origin_deleted) return kFailPrinterDeleted;
    auto slot = m_slots.find(job.slot);
    const bool found = slot != m_slots.end();
    if (found && slot->second.state == Slot::State::kGaveUp) return kFailNoDetails;
    if (found && slot->second.state == Slot::State::kClosed) {
        return slot->second.cancelled ? std::string(kFailOrderCancelled)
                                      : StatusNotForPrintNote(slot->second.order.order_status);
    }
    const TimePoint give_up = job.queued + m_options.give_up;
    if (found && slot->second.state == Slot::State::kFetching) {
        // Past its give-up with its fetch under way: the fetch's end is the
        // next look, no tick is asked for it.
        m_next_give_up = std::min(m_next_give_up, give_up);
        return "";
    }
    if (now < give_up) {
        m_next_give_up = std::min(m_next_give_up, give_up);
        wake = std::min(wake, give_up);
        return "";
    }
    // Behind a dead printer every job of the same age ends together; one
    // whose sign-in never came was not short of details.
    const bool details = !found || slot->second.state == Slot::State::kReady;
    return details || Parked(job.row.account) ? kFailGaveUp : kFailNoDetails;
}

void EngineState::EndDueJobs(TimePoint now) {
    // A printer deleted since the last look ends its jobs, and the tickets moved from it.
    for (auto& lane : m_lanes) {
        const bool deleted = !m_ports->Exists(lane.first);
        if (deleted && !lane.second.deleted) m_recheck_jobs = true;
        lane.second.deleted = deleted;
    }
    // Every waiting job is looked at only when one may be due: a give-up
    // time came, a printer went, an order closed or its details were given
    // up. A flood queues thousands, and a batch must not cost that many looks.
    const bool all = m_recheck_jobs || now >= m_next_give_up;
    if (all) {
        m_next_give_up = TimePoint::max();
        m_give_up_wake = TimePoint::max();
    }
    m_recheck_jobs = false;
    std::vector<std::pair<std::int64_t, std::string>> ended;
    for (auto& lane : m_lanes) {
        if (!all) break;
        for (std::int64_t id : lane.second.jobs) {
            const Job& job = m_jobs[id];
            // One under way ends with its attempt.
            if (job.op) continue;
            std::string note = DueNote(job, lane.second.deleted, now, m_give_up_wake);
            if (!note.empty()) ended.emplace_back(id, std::move(note));
        }
    }
    for (const auto& end : ended) EndUnprinted(end.first, end.second);
    Due(m_give_up_wake);
}

void EngineState::On(ev::Retry& e) {
    auto it = m_jobs.find(e.job);
    if (it != m_jobs.end()) {
        Job& job = it->second;
        // Another shop's order is fetched and printed only under its own sign-in.
        if (Parked(job.row.account)) return;
        if (job.abandon || job.row.note == kAbandonAsked) {
            job.abandon = false;
            job.row.note = "retry asked";
            Touch(job.row);
        }
        Lane& lane = m_lanes[job.row.target];
        lane.next_try = TimePoint();
        lane.pause = Milliseconds(0);
        return;
    }
    JournalEntry row;
    if (!FindRow(e.job, row) || row.state == JournalState::kPrinted) return;
    if (Parked(row.account) || !m_ports->Exists(row.target)) return;
    // Its fallback's entry prints it: printing it here too would be the second copy.
    if (row.state == JournalState::kFailed && MovedAway(row.note)) return;
    row.state = JournalState::kWaiting;
    row.note = "retry asked";
    QueueJob(row, SlotKey(row), m_clock->Now(), nullptr);
}

void EngineState::On(ev::Abandon& e) {
    auto it = m_jobs.find(e.job);
    if (it == m_jobs.end()) {
        JournalEntry row;
        if (!FindRow(e.job, row) || row.state == JournalState::kPrinted || row.state == JournalState::kFailed) {
            return;
        }
        // Unfinished, and held by no lane: nothing else will end it.
        row.state = JournalState::kFailed;
        row.note = kFailAbandoned;
        Touch(row);
        return;
    }
    Job& job = it->second;
    LOG_INFO("print abandon asked, order no:" << job.row.order_no << " printer:" << m_ports->Name(job.row.target));
    if (!job.op) {
        EndUnprinted(e.job, kFailAbandoned);
        return;
    }
    // Ended by its attempt unless that prints it; by the next start should the client die first.
    job.abandon = true;
    job.row.note = kAbandonAsked;
    Touch(job.row);
}
