/*
 * Holds journal rows in memory and builds the snapshot from them, the lanes and the sign-ins.
 * m_rows keeps the rows by order and m_row_order maps each row id to its order, so a row must
 * enter and leave both together. RememberRow and TrimRows note the orders they change in
 * m_touched_orders; BuildSnapshot makes new lists for just those orders and takes the rest from
 * m_order_cache.
 */
#include "print/engine/engine_state.h"

#include <set>

namespace {

constexpr std::int64_t kRecentMs = 24LL * 3600 * 1000;
constexpr std::int64_t kTrimEveryMs = 3600LL * 1000;

bool Unfinished(const JournalEntry& entry) {
    return entry.state == JournalState::kWaiting || entry.state == JournalState::kPrinting;
}

}  // namespace

// A row given again replaces the one with its id, so Open can pass the overlapping sets of Recent
// and Since.
void EngineState::RememberRow(const JournalEntry& row) {
    m_rows[row.order_id][row.id] = row;
    m_row_order[row.id] = row.order_id;
    m_touched_orders.insert(row.order_id);
    m_changed = true;
}

// Goes from the highest id down: with a history of 200, the 201st row is dropped only if it is
// finished and more than 24 hours old.
void EngineState::TrimRows(std::int64_t wall) {
    if (wall < m_next_trim_wall) return;
    m_next_trim_wall = wall + kTrimEveryMs;
    // The history's newest entries stay, however old.
    std::size_t kept = 0;
    for (auto it = m_row_order.rbegin(); it != m_row_order.rend();) {
        if (kept++ < m_options.history) {
            ++it;
            continue;
        }
        auto order = m_rows.find(it->second);
        const JournalEntry& row = order->second[it->first];
        if (Unfinished(row) || row.created_ms >= wall - kRecentMs) {
            ++it;
            continue;
        }
        m_touched_orders.insert(it->second);
        order->second.erase(it->first);
        if (order->second.empty()) m_rows.erase(order);
        // The base of the next reverse position is the row itself. With ids 5, 7 and 9 and `it` at
        // 7, erase returns 9, and the reverse iterator made from that goes on at 5.
        it = std::make_reverse_iterator(m_row_order.erase(std::next(it).base()));
    }
}

// Jobs, fetches and confirmations of a parked account do not count as work, nor does a
// confirmation still awaiting its verdict; an op under way does, whatever its account.
bool EngineState::Idle() const {
    if (!m_ops.empty()) return false;
    for (const auto& job : m_jobs) {
        if (!Parked(job.second.row.account)) return false;
    }
    for (const auto& slot : m_slots) {
        if (slot.second.state == Slot::State::kNeedsFetch && !Parked(slot.second.account)) return false;
    }
    for (const auto& confirmation : m_confirmations) {
        if (confirmation.second.state != Confirmation::State::kAwaiting && !Parked(confirmation.second.row.account)) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<const EngineSnapshot> EngineState::BuildSnapshot() {
    TrimRows(m_clock->WallMs());
    auto snapshot = std::make_shared<EngineSnapshot>();
    snapshot->version = ++m_version;
    // Every printer the shop has, whether or not it had a job yet; a deleted
    // one stays listed while it still holds jobs.
    std::set<std::string> targets{kShouyinTarget};
    for (const std::string& kitchen : m_ports->KitchenTargets()) targets.insert(kitchen);
    for (const auto& lane : m_lanes) {
        if (!lane.second.jobs.empty() || lane.second.op) targets.insert(lane.first);
    }
    for (const std::string& target : targets) {
        PrintTargetStatus status;
        status.target = target;
        status.name = m_ports->Name(target);
        status.status = "unknown";
        auto lane = m_lanes.find(target);
        if (lane != m_lanes.end()) {
            status.status = lane->second.status;
            status.reason = lane->second.reason;
            status.last_push_to_paper_ms = lane->second.last_ms;
            status.last_printed_wall_ms = lane->second.last_wall_ms;
            // A job stays in its lane while it prints, so those under way count too. Parked ones
            // are included: five jobs, two of them parked, give waiting 5 and parked 2.
            status.waiting = lane->second.jobs.size();
            if (!lane->second.moving_to.empty()) status.moved_to = m_ports->Name(lane->second.moving_to);
            for (const auto& account : lane->second.accounts) {
                if (!Parked(account.first)) continue;
                status.parked += account.second;
                status.parked_accounts.push_back(account.first);
            }
        }
        snapshot->printers.push_back(std::move(status));
    }
    snapshot->journal_usable = m_store->Usable() && !m_journal_failing && !m_store->ReserveGivenUp();
    snapshot->idle = Idle();
    for (const auto& session : m_sessions) snapshot->signed_in.push_back(session.first);
    for (auto it = m_row_order.rbegin(); it != m_row_order.rend() && snapshot->history.size() < m_options.history;
         ++it) {
        snapshot->history.push_back(m_rows[it->second][it->first]);
    }
    for (const std::string& order_id : m_touched_orders) {
        auto rows = m_rows.find(order_id);
        if (rows == m_rows.end()) {
            m_order_cache.erase(order_id);
            continue;
        }
        // Always a new list: snapshots handed out earlier share the old one, which must not change
        // under their readers.
        auto entries = std::make_shared<std::vector<JournalEntry>>();
        for (const auto& row : rows->second) entries->push_back(row.second);
        m_order_cache[order_id] = std::move(entries);
    }
    m_touched_orders.clear();
    snapshot->orders = m_order_cache;
    m_changed = false;
    return snapshot;
}
