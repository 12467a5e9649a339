#pragma once
#include <ctime>
#include <vector>

#include "vendorsim/order.h"

namespace vendorsim {

// The demo shop a fresh book holds: a Sichuan restaurant with five goods
// categories and orders in all seven lists, the new list three pages long.
std::vector<GoodsType> DemoGoodsTypes();
// Oldest first; the n-th order has the serial n.
std::vector<Order> DemoOrders();
// A newly placed order (state kOpen) with this serial, placed at the given
// local time.
Order DemoNewOrder(int serial, const std::tm& placed_at);

}  // namespace vendorsim
