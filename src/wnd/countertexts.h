#pragma once
// What the cashier reads about the shop's other counters.
#include <string>

#include "counter/counterboard.h"

// The setting that makes this copy do `role` by itself.
const char* CounterRoleSetting(CounterRole role);
std::wstring CounterClashText(const CounterClash& clash);
// The clash notice's button: what it switches off here.
std::wstring CounterClashButtonText(CounterRole role);
std::wstring CounterTakeOverQuestion(const CounterTakeOver& take_over);
// One row of the settings page's list of counters.
std::wstring CounterStateText(const OtherCounter& counter);
std::wstring CounterRolesText(const CounterRoles& roles);
