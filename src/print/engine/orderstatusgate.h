#pragma once
#include <string>

// Whether an order named by the push link or the new-order list prints, by
// its details: only one waiting for the shop does, or one whose confirmation
// this client sent itself. Anything else (confirmed elsewhere, cancelled,
// finished, in refund, delivering, empty, unknown) does not: the push link is
// plain TCP, and a frame vouches for nothing.
bool StatusWaitsForShop(const std::string& order_status);
bool PushedOrderPrints(const std::string& order_status, bool confirmed_here);

// The history's note for an order the gate kept from paper.
std::string StatusNotForPrintNote(const std::string& order_status);
