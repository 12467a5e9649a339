#pragma once
#include <string>

// db/pos_backup.db: the settings, kitchen printers and accounts alone, as
// db/pos.db held them after its last good save; what a damaged pos.db is
// restored from.
std::string SetupBackupPath();

// Copies the three tables of db/pos.db into the backup through a synced
// temporary file; an old backup stays whole until the new one is. False
// (logged) when it could not be written.
bool WriteSetupBackup();

// Writes the three tables of the database `from` into a new file
// `temporary` (replaced if there): all or nothing when `whole`, otherwise
// each table that reads whole, the others left empty. The number of tables
// copied; -1 when nothing could be written.
int CopySetupTables(const std::string& from, const std::string& temporary, bool whole, std::string& error);
