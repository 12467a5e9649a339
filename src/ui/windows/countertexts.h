#pragma once
// What the cashier reads about the shop's other counters.
#include <string>

#include "counter/counterboard.h"

#include <vector>

// One notice per other counter: what it does by itself as this one does.
struct CounterNotice {
    std::string name;
    std::string address;
    bool receipt = false;
    bool kitchen = false;
    bool confirm = false;
    bool Prints() const { return receipt || kitchen; }
};

// The setting that makes this copy do `role` by itself.
const char* CounterRoleSetting(CounterRole role);
// Clashes come sorted by counter: one notice for each counter.
std::vector<CounterNotice> CounterNotices(const std::vector<CounterClash>& clashes);
std::wstring CounterNoticeText(const CounterNotice& notice);
std::wstring CounterTakeOverQuestion(const CounterTakeOver& take_over);
// One row of the settings page's list of counters.
std::wstring CounterStateText(const OtherCounter& counter);
std::wstring CounterRolesText(const CounterRoles& roles);
