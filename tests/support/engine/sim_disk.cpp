/*
 * Adds undo lists to the in-memory journal. Write notes the old rows of each unsynced batch, a
 * synced batch empties the lists, and PowerCut plays them backwards. The caller must keep true_now
 * current, since Write stamps new job ids with it.
 */
#include "support/engine/sim_disk.h"

namespace sim {

bool Disk::Write(const JournalBatch& batch) {
    // The base class refuses a closed journal but still runs before_write; the ids are not noted
    // as offered.
    if (!Usable()) return MemoryJobStore::Write(batch);
    // emplace keeps the first time an id was offered, and it is noted even if the write is then
    // refused.
    for (const JournalEntry& entry : batch.entries) m_first_seen.emplace(entry.id, true_now);
    std::vector<std::pair<std::int64_t, std::optional<JournalEntry>>> jobs;
    std::vector<std::pair<std::string, std::optional<ConfirmationRow>>> confirmations;
    if (!batch.synced) {
        for (const JournalEntry& entry : batch.entries) {
            auto it = entries.find(entry.id);
            jobs.emplace_back(entry.id, it == entries.end() ? std::nullopt : std::optional<JournalEntry>(it->second));
        }
        for (const ConfirmationRow& row : batch.confirmations) {
            auto it = this->confirmations.find(row.confirmation.order_id);
            confirmations.emplace_back(row.confirmation.order_id, it == this->confirmations.end()
                                                                      ? std::nullopt
                                                                      : std::optional<ConfirmationRow>(it->second));
        }
    }
    // The old rows were copied above because this call overwrites them. After a refusal the undo
    // lists stay as they were.
    if (!MemoryJobStore::Write(batch)) return false;
    if (batch.synced) {
        // The sync makes every earlier batch durable too.
        m_unsynced_jobs.clear();
        m_unsynced_confirmations.clear();
    } else {
        m_unsynced_jobs.insert(m_unsynced_jobs.end(), jobs.begin(), jobs.end());
        m_unsynced_confirmations.insert(m_unsynced_confirmations.end(), confirmations.begin(), confirmations.end());
    }
    return true;
}

std::vector<JournalEntry> Disk::PowerCut() {
    std::map<std::int64_t, JournalEntry> set_back;
    // Newest first, so the oldest state wins. Job 7 written as waiting and then as printed, both
    // unsynced, leaves the list none, waiting: the row goes back to waiting and is then erased.
    for (auto it = m_unsynced_jobs.rbegin(); it != m_unsynced_jobs.rend(); ++it) {
        if (it->second) {
            entries[it->first] = set_back[it->first] = *it->second;
        } else {
            entries.erase(it->first);
            set_back[it->first] = JournalEntry();
        }
    }
    for (auto it = m_unsynced_confirmations.rbegin(); it != m_unsynced_confirmations.rend(); ++it) {
        if (it->second) {
            confirmations[it->first] = *it->second;
        } else {
            confirmations.erase(it->first);
        }
    }
    m_unsynced_jobs.clear();
    m_unsynced_confirmations.clear();
    std::vector<JournalEntry> rows;
    for (const auto& row : set_back) rows.push_back(row.second);
    return rows;
}

std::int64_t Disk::FirstSeenTrueMs(std::int64_t id) const {
    auto it = m_first_seen.find(id);
    return it == m_first_seen.end() ? 0 : it->second;
}

// An id whose row was set back by PowerCut goes too, so a later offer of the same id gets a fresh
// time.
void Disk::ForgetUnwritten() {
    for (auto it = m_first_seen.begin(); it != m_first_seen.end();) {
        it = entries.count(it->first) ? std::next(it) : m_first_seen.erase(it);
    }
}

}  // namespace sim
