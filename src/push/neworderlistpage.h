#pragma once
#include <ctime>
#include <string>
#include <vector>

// An order of the vendor's new-order list, as the recovery takes it.
struct NewOrderRow {
    std::string id;
    std::string order_no;
    std::time_t placed = 0;  // seconds since 1970 UTC
};

// "2026-12-14 08:55:00", the vendor's own time (China Standard Time, whatever
// zone this PC is set to), as seconds since 1970 UTC; false when it is not
// such a text.
bool ParseVendorOrderTime(const std::string& text, std::time_t& when);

// One page of the new-order list answer: appends its rows placed at or
// after `oldest`, skipping (and logging) rows without plain ids or a
// readable time; `pages` gets the page count the answer claims. False when
// the page is no accepted answer, or holds no rows.
bool ReadNewOrderListPage(const std::string& response, int page, std::time_t oldest, std::vector<NewOrderRow>& rows,
                          int& pages);
