#pragma once
#include <string>

// A detail answer with the customer's and courier's personal data emptied:
// names, phones, address, the receiver's coordinates, the customer's ids and
// picture, the tax id and every free-text note (memo, shop memo, the extra
// order lines' values). Order number, times, state, dishes and amounts stay,
// so that the day's figures still add up. A body that is no JSON object
// comes back empty: nothing in it can be told apart from personal data.
std::string ErasePersonalData(const std::string& body);
