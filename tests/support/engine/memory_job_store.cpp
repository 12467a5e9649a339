/*
 * Keeps journal rows in a map by job id and confirmation rows in a map by order id, and answers
 * lookups by walking those maps. Open must succeed before Write takes a batch. A batch is refused
 * before its first row is stored or lands whole, and Write and KeepReserve share the flag that
 * says whether a full disk's reserve is gone.
 */
#include "support/engine/memory_job_store.h"

#include <algorithm>

namespace fake {

namespace {

// A reprint does not count as the order having come in, so Holds and HoldsOrder look past it.
bool Intake(const JournalEntry& entry) { return entry.source != JournalSource::kReprint; }

}  // namespace

bool MemoryJobStore::Open(std::int64_t now_ms, std::int64_t keep_ms) {
    m_open = !unreadable;
    if (m_open) Prune(now_ms, keep_ms);
    return m_open;
}

// Waiting and printing jobs stay however old they are. With now 10000 and keep 3000 the cut is
// 7000: a finished job created at 6999 goes, one created at 7000 stays.
void MemoryJobStore::Prune(std::int64_t now_ms, std::int64_t keep_ms) {
    for (auto it = entries.begin(); it != entries.end();) {
        const bool finished = it->second.state == JournalState::kPrinted || it->second.state == JournalState::kFailed;
        it = finished && it->second.created_ms < now_ms - keep_ms ? entries.erase(it) : std::next(it);
    }
}

bool MemoryJobStore::Write(const JournalBatch& batch) {
    if (before_write) before_write();
    if (!m_open) return false;
    // With reserve_room 2 on a full disk, the first write is refused, the next two land and the
    // fourth is refused. The room is not refilled until KeepReserve has cleared the flag.
    if (full && !m_reserve_given_up) {
        m_reserve_given_up = true;
        m_room = reserve_room;
        ++refused;
        return false;
    }
    if (full && m_room-- <= 0) {
        ++refused;
        return false;
    }
    for (const JournalEntry& entry : batch.entries) {
        entries[entry.id] = entry;
        m_highest = std::max(m_highest, entry.id);
    }
    for (const ConfirmationRow& row : batch.confirmations) {
        if (row.stage == ConfirmationStage::kDone) {
            confirmations.erase(row.confirmation.order_id);
        } else {
            confirmations[row.confirmation.order_id] = row;
        }
    }
    ++writes;
    batches.push_back(batch);
    return true;
}

// m_highest remembers ids whose rows Prune has removed; the map's last key covers rows put
// straight into entries without a Write.
std::int64_t MemoryJobStore::HighestId() {
    return std::max(m_highest, entries.empty() ? 0 : entries.rbegin()->first);
}

bool MemoryJobStore::Holds(const std::string& order_id, const std::string& target) {
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
        return e.second.order_id == order_id && e.second.target == target && Intake(e.second);
    });
}

bool MemoryJobStore::HoldsOrder(const std::string& order_id) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const auto& e) { return e.second.order_id == order_id && Intake(e.second); });
}

bool MemoryJobStore::Get(std::int64_t id, JournalEntry& entry) {
    auto it = entries.find(id);
    if (it == entries.end()) return false;
    entry = it->second;
    return true;
}

std::vector<JournalEntry> MemoryJobStore::Unfinished() {
    std::vector<JournalEntry> result;
    for (const auto& e : entries) {
        if (e.second.state == JournalState::kWaiting || e.second.state == JournalState::kPrinting) {
            result.push_back(e.second);
        }
    }
    return result;
}

std::vector<JournalEntry> MemoryJobStore::Recent(std::size_t limit) {
    std::vector<JournalEntry> result;
    for (auto it = entries.rbegin(); it != entries.rend() && result.size() < limit; ++it) result.push_back(it->second);
    return result;
}

// Reprints are included here, unlike in HoldsOrder.
std::vector<JournalEntry> MemoryJobStore::OfOrder(const std::string& order_id) {
    std::vector<JournalEntry> result;
    for (const auto& e : entries) {
        if (e.second.order_id == order_id) result.push_back(e.second);
    }
    return result;
}

std::vector<JournalEntry> MemoryJobStore::Since(std::int64_t from_ms) {
    std::vector<JournalEntry> result;
    for (const auto& e : entries) {
        if (e.second.created_ms >= from_ms) result.push_back(e.second);
    }
    return result;
}

bool MemoryJobStore::KeepReserve() {
    if (full) return false;
    m_reserve_given_up = false;
    return true;
}

bool MemoryJobStore::ConfirmedHere(const std::string& order_id) {
    auto it = confirmations.find(order_id);
    return it != confirmations.end() && (it->second.stage == ConfirmationStage::kSent ||
                                         it->second.stage == ConfirmationStage::kAccepted);
}

// A sent confirmation is still pending although ConfirmedHere already says yes to it; accepted
// ones are left out. Rows of equal age keep the order-id order of the map.
std::vector<PendingConfirmation> MemoryJobStore::PendingConfirmations() {
    std::vector<PendingConfirmation> result;
    for (const auto& c : confirmations) {
        if (c.second.stage != ConfirmationStage::kAccepted) result.push_back(c.second.confirmation);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a.created_ms < b.created_ms; });
    return result;
}

}  // namespace fake
