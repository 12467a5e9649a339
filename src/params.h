#pragma once
#include <map>
#include <string>
#include <vector>

#include "tool/chufangprinter.h"

// The process-wide settings store: settings, kitchen printers, remembered
// accounts and the signed-in user.

void LoadParams();

std::string GetParam(const std::string& key);
void SetParam(const std::string& key, const std::string& value, bool save);
void SaveParams();
// A copy of the whole settings map.
std::map<std::string, std::string> GetParams();

void SetUser(const std::string& username, const std::string& password, bool save);
std::string GetUserPassword(const std::string& username);
std::map<std::string, std::string> GetUsers();
void SaveUsers();

void AddChufangPrinter(const std::string& date, const std::string& name, const std::string& ip,
                       const std::string& guige, const std::string& fendan,
                       const std::string& fenlei, const std::string& fenlei_ids, bool save);
void UpdateChufangPrinter(const std::string& date, const std::string& name, const std::string& ip,
                          const std::string& guige, const std::string& fendan,
                          const std::string& fenlei, const std::string& fenlei_ids, bool save);
void DeleteChufangPrinter(const std::string& date);
ChufangPrinter GetChufangPrinter(const std::string& date);
ChufangPrinter GetLastChufangPrinter();
// A copy taken under the list's lock: safe while the UI thread changes the list.
std::vector<ChufangPrinter> GetChufangPrinterList();
void SaveChufangPrinter();
// Gives each printer whose date an earlier one already holds (an older
// database may have such twins) a date of its own, so that a row can never
// reach another printer's record; saves the list when a date changed.
bool MakeChufangPrinterDatesUnique();

void SetCurrentUser(const std::string& username, const std::string& password);
std::string GetCurrentUsername();
std::string GetCurrentPassword();
