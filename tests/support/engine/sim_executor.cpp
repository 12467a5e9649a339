/*
 * Plays the engine's ops as flights over fake time. Each op handed over passes limit checks, whose
 * breaches are noted in faults without holding the op back, and enters m_flights with a due time.
 * Step then runs the earliest due flight, posts results to the engine and either drops the flight
 * or sets its next due time. The caller sets now_ms first, and one seeded generator drives times
 * and tie-breaks, so the order of draws is part of a day's outcome.
 */
#include "support/engine/sim_executor.h"

#include <algorithm>

#include "api/cwaimaiorder.h"
#include "support/engine/engine_fakes.h"

namespace sim {

namespace {

bool Printed(const PrintOutcome& outcome) { return outcome.kind == PrintOutcome::Kind::kPrinted; }

}  // namespace

// Both ends are included: Draw(5, 50) takes the remainder by 46 and gives 5 to 50. from must not
// be above to; with to one below from the divisor would be zero.
std::int64_t Executor::Draw(std::int64_t from, std::int64_t to) {
    return from + static_cast<std::int64_t>(m_rng() % static_cast<std::uint64_t>(to - from + 1));
}

void Executor::Post(EngineEvent event) {
    if (m_post) m_post(std::move(event));
}

// A confirmation clashes with another one whatever the target. Prints and probes share their
// target, so either kind blocks both; fetches block neither.
bool Executor::Busy(Kind kind, const std::string& target) const {
    return std::any_of(m_flights.begin(), m_flights.end(), [&](const auto& entry) {
        const Flight& flight = entry.second;
        if (kind == Kind::kConfirm) return flight.kind == Kind::kConfirm;
        if (flight.kind == Kind::kPrint) return flight.print.target == target;
        return flight.kind == Kind::kProbe && flight.probe.target == target;
    });
}

// The keys grow with each op, so walking m_flights visits ops in the order they were handed over.
void Executor::Add(Flight flight, std::int64_t after_ms) {
    if (m_stopped) faults.push_back("an op was handed over after the quit");
    flight.begun = now_ms;
    flight.due = now_ms + after_ms;
    m_flights.emplace(m_next_flight++, std::move(flight));
}

void Executor::Fetch(FetchOp op) {
    // Counted before this op is added: with two slots, two fetches already under way make this one
    // the third.
    const auto fetching = std::count_if(m_flights.begin(), m_flights.end(),
                                        [](const auto& entry) { return entry.second.kind == Kind::kFetch; });
    if (fetching >= m_fetchers) faults.push_back("more fetches at a time than the fetch slots");
    if (std::find(signed_in.begin(), signed_in.end(), op.account) == signed_in.end()) {
        faults.push_back("fetched #" + op.order.order_no + " as " + op.account + ", not signed in");
    }
    Flight flight;
    flight.kind = Kind::kFetch;
    flight.fetch = std::move(op);
    // Now and then the vendor is slow enough to hold up the jobs behind.
    Add(std::move(flight), m_rng() % 10 == 0 ? Draw(2000, 8000) : Draw(30, 500));
}

void Executor::Print(PrintOp op) {
    // Checked before Add, or the op would find itself in flight.
    if (Busy(Kind::kPrint, op.target)) faults.push_back("a second op at a time on " + op.target);
    for (const PrintItem& item : op.items) {
        if (item.order.id.empty()) faults.push_back("job " + std::to_string(item.job) + " printed without its order's details");
        // With no account_of set, or an empty answer from it, the sign-in check is skipped.
        const std::string account = account_of ? account_of(item.job, item.order.id) : "";
        if (!account.empty() && std::find(signed_in.begin(), signed_in.end(), account) == signed_in.end()) {
            faults.push_back("printed job " + std::to_string(item.job) + " of " + account + " while it was not signed in");
        }
    }
    if (op.items.empty()) faults.push_back("a print of nothing on " + op.target);
    m_printers.Begin(op.target, m_epoch);
    Flight flight;
    flight.kind = Kind::kPrint;
    // Zero marks an item without a queue job; PutOnPaper then leaves the queue alone.
    flight.queue_jobs.assign(op.items.size(), 0);
    // The target is read before op is moved away. On a queue the first step just hands a job over,
    // so it is short; on a direct printer it puts the first copy on paper and takes a full print
    // time.
    const std::int64_t first = Printers::Queued(op.target) ? Draw(5, 50) : m_printers.PrintMs(op.target);
    flight.print = std::move(op);
    Add(std::move(flight), first);
}

void Executor::Probe(ProbeOp op) {
    if (Busy(Kind::kProbe, op.target)) faults.push_back("a look at " + op.target + " while an op is under way on it");
    Flight flight;
    flight.kind = Kind::kProbe;
    flight.probe = std::move(op);
    Add(std::move(flight), Draw(5, 100));
}

void Executor::Confirm(ConfirmOp op) {
    if (Busy(Kind::kConfirm, "")) faults.push_back("two confirmations at a time");
    if (std::find(signed_in.begin(), signed_in.end(), op.account) == signed_in.end()) {
        faults.push_back("confirmed #" + op.order.order_no + " as " + op.account + ", not signed in");
    }
    Flight flight;
    flight.kind = Kind::kConfirm;
    flight.confirm = std::move(op);
    Add(std::move(flight), Draw(30, 500));
}

void Executor::WakeAt(TimePoint when) { m_wake_ms = fake::Clock::Ms(when); }

bool Executor::PrintsInFlight() const {
    return std::any_of(m_flights.begin(), m_flights.end(),
                       [](const auto& entry) { return entry.second.kind == Kind::kPrint; });
}

bool Executor::ConfirmationAtVendor() const {
    return std::any_of(m_flights.begin(), m_flights.end(),
                       [](const auto& entry) { return entry.second.kind == Kind::kConfirm && entry.second.sent; });
}

std::int64_t Executor::NextDueMs() const {
    std::int64_t due = INT64_MAX;
    for (const auto& entry : m_flights) due = std::min(due, entry.second.due);
    return due;
}

// started_ms is when the whole op was handed over, the same for each of its items. A job that was
// not moved has its own target as origin.
PaperCopy Executor::CopyOf(const Flight& flight, std::size_t item) const {
    const PrintItem& printed = flight.print.items[item];
    PaperCopy copy;
    copy.order_id = printed.order.id;
    copy.target = flight.print.target;
    copy.job = printed.job;
    copy.reprint_mark = printed.reprint;
    copy.cancellation = printed.cancellation;
    copy.started_ms = flight.begun;
    copy.epoch = m_epoch;
    copy.origin = printed.moved_from.empty() ? copy.target : printed.moved_from;
    return copy;
}

// One call makes one move: hand an item to the queue, put one on paper, or end or report the op.
// Between calls next is never above handed, and the items between them are waiting in the queue.
bool Executor::StepPrint(Flight& flight) {
    PrintOp& op = flight.print;
    if (flight.finished) {
        if (trace) *trace() << "print op " << op.op << " on " << op.target << ": outcome known\n";
        m_printers.Known(op.target, flight.outcomes, m_epoch);
        // The copies enter m_posted before the event goes out, so a crash before the next Taken
        // still counts them as unheard.
        for (std::size_t item = 0; item < flight.outcomes.size(); ++item) m_posted.push_back(CopyOf(flight, item));
        Post(ev::PrintDone{op.op, flight.outcomes});
        return true;
    }
    const bool queued = Printers::Queued(op.target);
    const std::size_t items = op.items.size();
    // Past the stop, nothing more is handed over.
    const bool may_hand = flight.handed < items && !m_stopped && (!queued || flight.handed - flight.next < 2);
    // At most two items wait in the queue. An empty queue must get one; with one waiting, a coin
    // toss chooses between handing over the next and printing the first.
    if (queued && may_hand && (flight.handed == flight.next || m_rng() % 2 == 0)) {
        const std::size_t item = flight.handed++;
        const int job = m_printers.HandToQueue(CopyOf(flight, item));
        flight.queue_jobs[item] = job;
        if (trace) *trace() << "print op " << op.op << ": item " << item << " queued as job " << job << "\n";
        Post(ev::PrintQueued{op.op, item, job, Printers::QueueName(job)});
        flight.due = now_ms + Draw(5, 50);
        return false;
    }
    // Reached by a print of nothing, or after a stop once the items already handed over are
    // through.
    if (flight.next == flight.handed && (queued || !may_hand)) {
        flight.finished = true;
        flight.due = now_ms + Draw(0, 20);
        return false;
    }
    const std::size_t item = flight.next++;
    // A direct printer has no queue, so handed simply follows next.
    if (!queued) flight.handed = flight.next;
    const PrintOutcome outcome = m_printers.PutOnPaper(CopyOf(flight, item), flight.queue_jobs[item]);
    flight.outcomes.push_back(outcome);
    if (trace) {
        *trace() << "print op " << op.op << ": job " << op.items[item].job << " #" << op.items[item].order.order_no
               << " on " << op.target << (op.items[item].reprint ? " (补打)" : "")
               << (op.items[item].cancellation ? " (cancellation)" : "")
               << (op.items[item].moved_from.empty() ? "" : " (moved from " + op.items[item].moved_from + ")") << " -> "
               << (Printed(outcome) ? "paper" : outcome.reason + (outcome.partial ? ", partly on paper" : "")) << "\n";
    }
    // The first failure ends the op. Of five items with item 1 failing while item 2 is queued,
    // item 2 is taken back and items 3 and 4 get no outcome, so the engine hears three outcomes
    // for five items.
    if (!Printed(outcome)) {
        for (std::size_t behind = flight.next; behind < flight.handed; ++behind) {
            flight.outcomes.push_back(m_printers.TakeBack(outcome, flight.queue_jobs[behind]));
        }
        flight.finished = true;
    } else if (flight.next == items) {
        flight.finished = true;
    }
    flight.due = now_ms + (flight.finished ? Draw(0, 50) : queued ? Draw(5, 50) : m_printers.PrintMs(op.target));
    return false;
}

void Executor::Step() {
    auto due = m_flights.end();
    // Counts the further flights sharing the earliest due time. The second replaces the first with
    // chance 1 in 2, the third with 1 in 3, so each of three is chosen 1 time in 3; an earlier due
    // time starts the count afresh.
    int ties = 0;
    for (auto it = m_flights.begin(); it != m_flights.end(); ++it) {
        if (due != m_flights.end() && it->second.due > due->second.due) continue;
        if (due != m_flights.end() && it->second.due == due->second.due) {
            // Ops due at the same moment complete in the seed's order.
            if (m_rng() % static_cast<std::uint64_t>(++ties + 1) != 0) continue;
        } else {
            ties = 0;
        }
        due = it;
    }
    if (due == m_flights.end() || due->second.due > now_ms) return;
    Flight& flight = due->second;
    switch (flight.kind) {
        case Kind::kFetch: {
            ev::FetchDone done;
            done.op = flight.fetch.op;
            done.ok = flight.fetch.fetcher &&
                      flight.fetch.fetcher->FetchDetails(flight.fetch.order.order_id, flight.fetch.order.order_no,
                                                         flight.fetch.account, done.order, done.refused);
            if (trace) {
                *trace() << "fetch op " << done.op << " #" << flight.fetch.order.order_no << " as "
                       << flight.fetch.account << " -> "
                       << (!done.ok                                        ? done.refused ? "refused" : "failed"
                           : done.order.id != flight.fetch.order.order_id ? "details of another order"
                                                                          : "details, " + done.order.order_status)
                       << "\n";
            }
            Post(std::move(done));
            m_flights.erase(due);
            return;
        }
        case Kind::kProbe: {
            // Asked when the probe falls due, so a mood changed since the op was handed over
            // counts.
            const bool ready = m_printers.Ready(flight.probe.target);
            if (trace) *trace() << "look at " << flight.probe.target << " -> " << (ready ? "ready" : "not ready") << "\n";
            Post(ev::ProbeDone{flight.probe.op, ready});
            m_flights.erase(due);
            return;
        }
        case Kind::kConfirm:
            if (!flight.sent) {
                flight.sent = true;
                // Without a sender the confirmation counts as failed. The verdict is kept in the
                // flight because the answer goes out in a later step.
                flight.accepted = flight.confirm.sender &&
                                  flight.confirm.sender->Confirm(flight.confirm.order.order_id, flight.confirm.order.order_no);
                if (trace) {
                    *trace() << "confirmation of #" << flight.confirm.order.order_no << " at the vendor -> "
                           << (flight.accepted ? "accepted" : "failed") << "\n";
                }
                flight.due = now_ms + Draw(0, 50);
                return;
            }
            Post(ev::ConfirmDone{flight.confirm.op, flight.accepted});
            m_flights.erase(due);
            return;
        case Kind::kPrint:
            if (StepPrint(flight)) m_flights.erase(due);
            return;
    }
}

std::vector<PaperCopy> Executor::Crash() {
    // Outcomes posted but not yet taken by a batch come first; those still inside a flight are
    // added below, failed ones included.
    std::vector<PaperCopy> unknown = std::move(m_posted);
    for (auto& entry : m_flights) {
        Flight& flight = entry.second;
        if (flight.kind != Kind::kPrint) continue;
        for (std::size_t item = 0; item < flight.outcomes.size() && item < flight.print.items.size(); ++item) {
            unknown.push_back(CopyOf(flight, item));
        }
        // The copy being written when the power went: part of it is out.
        const std::size_t current = flight.next;
        // Half the time the current copy of a direct printer is cut off. Jobs waiting in a queue
        // are not touched here; Printers::SettleQueuedJob can decide their fate later.
        if (!flight.finished && current < flight.print.items.size() && !Printers::Queued(flight.print.target) &&
            m_rng() % 2 == 0) {
            m_printers.CutOff(CopyOf(flight, current));
            unknown.push_back(CopyOf(flight, current));
        }
    }
    m_flights.clear();
    m_post = nullptr;
    return unknown;
}

}  // namespace sim
