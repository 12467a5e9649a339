#pragma once
#include <functional>
#include <string>
#include <vector>

// One row of a server list, with what a search looks at.
struct ListedOrder {
    int type = 0;  // the list it was in, 1 to 7
    std::string row;  // the row object as JSON
    std::string id;
    std::string order_no;
    std::string restaurant_number;
    std::string phone;
    std::string init_date;
};

// Asks the server for one page of one list; the answer's body, or false
// when the request itself failed.
using ListPageFetch = std::function<bool(int type, int page, std::string& response)>;

struct TodayLists {
    std::vector<ListedOrder> orders;
    // Every list answered as far as today reaches.
    bool complete = true;
};

// The server has no search and no date filter: each list is paged from
// page 1 until a page whose rows were all placed before `today` (by their
// 下单时间), its last page, or `max_pages`; a failed request ends the whole
// scan, a refused one that list's. Rows of earlier days on the
// pages read are kept too.
TodayLists ScanTodayLists(const ListPageFetch& fetch, const std::string& today, int max_pages = 20);

// One page of list `type` from the vendor's API.
bool FetchListPage(int type, int page, std::string& response);

// ScanTodayLists against the vendor's API.
TodayLists ScanTodayListsOnServer(const std::string& today);
