#pragma once
#include <functional>
#include <string>
#include <vector>

#include "print/journal/daysummary.h"
#include "api/todaylists.h"

class COrderBook;

// Where a day's orders come from: the book, and for what it does not hold
// (a day the client was not running throughout) the server's lists, paged
// back to the day, with one detail fetch per such order.
struct DaySources {
    COrderBook* book = nullptr;
    // Null: the server is not asked.
    ListPageFetch list_page;
    // Fills an order from its detail answer; false when that failed.
    std::function<bool(const std::string& id, const std::string& order_no, CWaimaiOrder& order)> detail;
    // Called between two detail fetches, to keep to their rate.
    std::function<void()> pause;
    // Asked before each detail fetch: false once nobody waits for the
    // figures; the fetches left are then counted as missing.
    std::function<bool()> wanted;
    // At most this many detail fetches for one summary.
    int most_details = 300;
};

struct DayOrders {
    std::vector<DayOrder> orders;
    // Orders the server listed for the day but the summary could not fetch.
    int missing = 0;
    // The server's lists were read back to the day.
    bool server_complete = false;
};

// The day's orders, oldest first. An order the lists show in another state
// than the book's is fetched again (its refund may have been agreed), within
// the same limit.
DayOrders GatherDay(const std::string& day, const DaySources& sources);
