#pragma once
// The journal's disk in a simulated day: the engine tests' journal in
// memory, which a power cut sets back by every batch written unsynced
// since the last synced one, and which notes when each job id was first
// offered to it, in real time, for the give-up promise.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/engine/memory_job_store.h"

namespace sim {

class Disk : public fake::MemoryJobStore {
public:
    std::int64_t true_now = 0;

    bool Write(const JournalBatch& batch) override;
    // The power went: what was not synced is lost. Returns the job rows set
    // back, as they are now (id 0: gone).
    std::vector<JournalEntry> PowerCut();
    // 0: never offered while the journal was open.
    std::int64_t FirstSeenTrueMs(std::int64_t id) const;
    // The process is gone: ids it offered only in refused writes go with its memory.
    void ForgetUnwritten();

private:
    std::map<std::int64_t, std::int64_t> m_first_seen;
    // Rows as they were before each unsynced batch, oldest first (none: absent).
    std::vector<std::pair<std::int64_t, std::optional<JournalEntry>>> m_unsynced_jobs;
    std::vector<std::pair<std::string, std::optional<ConfirmationRow>>> m_unsynced_confirmations;
};

}  // namespace sim
