#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "print/journal/printjobstore.h"

namespace fake {

// The journal in memory, with a disk that can be full or unreadable.
class MemoryJobStore : public PrintJobStore {
public:
    bool Open(std::int64_t now_ms, std::int64_t keep_ms) override;
    bool Usable() override { return m_open; }
    void Prune(std::int64_t now_ms, std::int64_t keep_ms) override;
    bool Write(const JournalBatch& batch) override;
    std::int64_t HighestId() override;
    bool Holds(const std::string& order_id, const std::string& target) override;
    bool HoldsOrder(const std::string& order_id) override;
    bool Get(std::int64_t id, JournalEntry& entry) override;
    std::vector<JournalEntry> Unfinished() override;
    std::vector<JournalEntry> Recent(std::size_t limit) override;
    std::vector<JournalEntry> OfOrder(const std::string& order_id) override;
    std::vector<JournalEntry> Since(std::int64_t from_ms) override;
    bool ReserveGivenUp() override { return m_reserve_given_up; }
    bool KeepReserve() override;
    bool ConfirmedHere(const std::string& order_id) override;
    std::vector<PendingConfirmation> PendingConfirmations() override;

    // Every write fails (the first gives the reserve up) until freed, but
    // for the `reserve_room` writes that fit once the reserve is given up.
    bool full = false;
    int reserve_room = 0;
    // Called as each write begins, before any of it lands: it may throw to
    // play a crash inside the transaction.
    std::function<void()> before_write;
    // Open fails.
    bool unreadable = false;
    // Batches written, and refused.
    int writes = 0;
    int refused = 0;
    // The rows of each batch written, in order.
    std::vector<JournalBatch> batches;
    std::map<std::int64_t, JournalEntry> entries;
    std::map<std::string, ConfirmationRow> confirmations;

private:
    bool m_open = false;
    bool m_reserve_given_up = false;
    int m_room = 0;
    std::int64_t m_highest = 0;
};

}  // namespace fake
