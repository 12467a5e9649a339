#pragma once
#include <cstdint>
#include <string>

// What the start found of db/pos.db and did about it.
struct DatabaseRepair {
    enum class Kind {
        kNone,      // sound, missing, or held by someone (reported, left alone)
        kRestored,  // damaged: moved aside, the shop's set-up back from the backup
        kSalvaged,  // damaged, no readable backup: the tables that still read whole kept
        kDefaults,  // damaged, nothing readable: moved aside, defaults
    };
    Kind kind = Kind::kNone;
    std::string kept_path;      // where the damaged file now is
    std::int64_t backup_ms = 0;  // when the backup restored was written
};

// Run once at start, before the settings are loaded: a pos.db SQLite calls
// not a database or corrupt (an empty file too) is moved aside as
// pos.db.damaged-<date-time>, never deleted, and replaced by a copy of the
// backup when that one reads sound (else by what of it still reads). A file that is locked or may not be
// read is not damaged: it is logged and left where it is.
DatabaseRepair RepairDamagedDatabase();

// True once after a start that moved a damaged pos.db aside: the print
// journal it held is gone, for the first print engine to know.
bool TakeJournalLoss();

// The start's repair, handed once to the window that tells the cashier.
DatabaseRepair TakeDatabaseRepair();
// The sentence the cashier reads; empty when nothing was repaired.
std::string DatabaseRepairText(const DatabaseRepair& repair);
