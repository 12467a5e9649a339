#pragma once
#include <string>

// The "order_status" text of an order in list `type` (1 to 7), as the
// detail answer writes it; empty for any other type.
std::string OrderStatusOfList(int type);
// The list an order with this "order_status" is in, 0 when unknown.
int OrderListOfStatus(const std::string& status);
