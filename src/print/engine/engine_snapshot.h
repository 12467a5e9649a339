#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "print/journal/printjobstore.h"

// One print target as the UI shows it.
struct PrintTargetStatus {
    std::string target;
    std::string name;    // the kitchen printer's name, or the receipt printer's caption
    std::string status;  // as PrintOutcome::status; "unknown" before the first job
    std::string reason;  // why the last attempt did not print, empty after a print
    long long last_push_to_paper_ms = -1;  // -1: nothing printed yet
    std::int64_t last_printed_wall_ms = 0;  // when it last printed; 0: not since start
    std::size_t waiting = 0;
    // Of `waiting`, the jobs of accounts not signed in, and those accounts.
    std::size_t parked = 0;
    std::vector<std::string> parked_accounts;
    // The fallback's name while this printer's tickets go there; empty otherwise.
    std::string moved_to;
};

// What a job of an account that is not signed in shows while it waits.
std::string WaitingForSignInText(const std::string& account);

// The print engine as the UI reads it: made whole by the engine after a
// change and never changed after, so any thread reads it without a lock.
struct EngineSnapshot {
    // Grows with each snapshot published.
    std::uint64_t version = 0;
    // Every printer the shop has, and a deleted one while it holds jobs.
    std::vector<PrintTargetStatus> printers;
    // The journal opened and its last write went through.
    bool journal_usable = false;
    // Nothing queued and nothing in flight: no job, fetch, attempt or
    // confirmation under way or waiting, parked jobs aside.
    bool idle = true;
    // The accounts signed in now.
    std::vector<std::string> signed_in;
    // The newest journal entries, newest first (at least 200 when the
    // journal holds them).
    std::vector<JournalEntry> history;
    // Every entry of each recent order (taken in within the last day, or
    // unfinished), oldest first, by order id.
    std::map<std::string, std::shared_ptr<const std::vector<JournalEntry>>> orders;

    // The newest `count` entries, newest first: the history, and past its
    // end the entries of the recent orders (the last day's).
    std::vector<JournalEntry> Newest(std::size_t count) const;
    // The order's entries, oldest first; empty when it is not recent.
    std::vector<JournalEntry> OrderJobs(const std::string& order_id) const;
    bool SignedIn(const std::string& account) const;
    // An unfinished entry of an account not signed in waits for it.
    bool Parked(const JournalEntry& entry) const;
    // A recent order taken in from a push, a recovery or a resume (a
    // cashier's print alone does not make an order known).
    bool Knows(const std::string& order_id) const;
};
