#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "print/journal/orderbook.h"
#include "api/todaylists.h"

// An order the search box or the offline list shows, as a list row.
struct FoundOrder {
    // The list whose actions the row offers (1 to 7); 0: none known.
    int type = 0;
    std::string row;  // a row object as JSON, the keys of a list answer's rows
    std::string id;
    std::string order_date;
    // Only the book had it: its state is as last seen, at `seen_ms`.
    bool local = false;
    std::string status;
    std::int64_t seen_ms = 0;
};

// A row of a list answer made from what the book keeps of an order.
FoundOrder FoundInBook(const BookOrder& order);

// The orders found: those the server's lists showed (their state is the
// server's) and those only the book holds, newest first, at most `limit`.
std::vector<FoundOrder> MergeFound(const OrderSearch& search, const std::vector<BookOrder>& in_book,
                                   const std::vector<ListedOrder>& listed, std::size_t limit);
