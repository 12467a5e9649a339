#pragma once
#include <string>
#include <vector>

#include "vendorsim/order_book.h"

namespace vendorsim {

// The shop's own figures of one day ("YYYY-MM-DD", by the orders'
// order_date): orders and takings per state, refunds agreed, cancellations,
// delivery against pickup. One "key=value" group a line, to compare with
// what a client makes of the same day.
std::string DayTotals(const OrderBook& book, const std::string& day);

// Places `count` orders of today (the platform's clock), spread from 10:00
// over the day, in mixed states: the first two refunded (agreed), the third
// cancelled, the fourth asking for a refund, then in turn succeeded,
// succeeded, confirmed, in delivery, new and failed.
std::vector<Order> PlaceMixedDay(OrderBook& book, int count);

// Today's date as the platform writes order dates (China Standard Time).
std::string PlatformToday();

}  // namespace vendorsim
