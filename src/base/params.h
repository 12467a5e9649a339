#pragma once
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "print/settings/chufangprinter.h"

// The process-wide settings store: settings, kitchen printers, remembered
// accounts and the signed-in user.

// Loads the database into the store in place of what it held (retrying a
// while when it is busy), adds
// the defaults and saves the settings back. False when a table could not be
// loaded: the collections of such tables are then never saved in this run,
// so that defaults cannot overwrite what the database holds.
bool LoadParams();
// Empties the store as before the first load: no settings, kitchen printers
// or accounts, nobody signed in.
void ClearParams();
// LoadParams tries `attempts` times, `delay` apart (3 times, 500 ms). Tests shorten it.
void SetLoadRetry(int attempts, std::chrono::milliseconds delay);

// Every function that saves returns false when the save failed or was refused
// (the collection was not loaded); memory keeps the change either way.
std::string GetParam(const std::string& key);
bool SetParam(const std::string& key, const std::string& value, bool save);
bool SaveParams();
// Removes the setting from memory (saved with the next save); true when it was there.
bool EraseParam(const std::string& key);
// A copy of the whole settings map.
std::map<std::string, std::string> GetParams();

bool SetUser(const std::string& username, const std::string& password, bool save);
std::string GetUserPassword(const std::string& username);
std::map<std::string, std::string> GetUsers();
bool SaveUsers();

bool AddChufangPrinter(const std::string& date, const std::string& name, const std::string& ip,
                       const std::string& guige, const std::string& fendan,
                       const std::string& fenlei, const std::string& fenlei_ids, bool save);
bool UpdateChufangPrinter(const std::string& date, const std::string& name, const std::string& ip,
                          const std::string& guige, const std::string& fendan,
                          const std::string& fenlei, const std::string& fenlei_ids, bool save);
bool DeleteChufangPrinter(const std::string& date);
ChufangPrinter GetChufangPrinter(const std::string& date);
ChufangPrinter GetLastChufangPrinter();
// A copy taken under the list's lock: safe while the UI thread changes the list.
std::vector<ChufangPrinter> GetChufangPrinterList();
// A date for a new printer that no printer of the list holds at this moment.
std::string NewChufangPrinterDate();
bool SaveChufangPrinter();
// Gives each printer whose date an earlier one already holds (an older
// database may have such twins) a date of its own, so that a row can never
// reach another printer's record; saves the list when a date changed.
bool MakeChufangPrinterDatesUnique();
// Puts back a list taken with GetChufangPrinterList, without saving: undoes
// a change whose save failed.
void SetChufangPrinterList(std::vector<ChufangPrinter> printers);

// Why the calling thread's last failed save of settings or printers failed,
// readable by the cashier; empty after a successful one.
std::string LastSaveError();

void SetCurrentUser(const std::string& username, const std::string& password);
std::string GetCurrentUsername();
std::string GetCurrentPassword();
