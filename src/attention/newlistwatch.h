#pragma once
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "attention/listwatch.h"

// What the first page of the new-order list says of the orders that wait
// for a person: those placed within `window_minutes` of `now` wait (also
// ones this copy took in before a restart), and a waiting order gone from a
// list seen whole was accepted or cancelled elsewhere.
struct NewListLook {
    std::vector<std::string> waiting;
    std::vector<std::string> gone;
};

NewListLook LookAtNewList(const std::vector<WatchedRow>& rows, int count, const std::set<std::string>& known_waiting,
                          std::time_t now, long window_minutes);

// "2026-12-14 08:55:00" as the vendor writes it (China Standard Time, UTC+8)
// in seconds since 1970; false for any other text.
bool VendorTime(const std::string& text, std::time_t& when);
