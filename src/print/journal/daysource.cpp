/*
 * Merges the book's orders of a day with those on the server's lists. The book's go in first; a
 * listed order is then skipped, fetched or counted as missing, depending on whether the book has
 * it and in which state. The map finds orders by id, while order_ids keeps the sequence in which
 * they were first met.
 */
#include "print/journal/daysource.h"

#include <algorithm>
#include <map>

#include "print/journal/orderbook.h"
#include "api/orderbookday.h"
#include "api/orderdetailanswer.h"
#include "api/orderstatus.h"

namespace {

DayOrder FromBook(const BookOrder& book) {
    DayOrder day_order;
    ReadOrderDetailAnswer(book.body, day_order.order);
    // Taken from the book's own column, which NoteStatus can change without touching the body.
    day_order.status = book.status;
    return day_order;
}

}  // namespace

DayOrders GatherDay(const std::string& day, const DaySources& sources) {
    DayOrders result;
    std::map<std::string, DayOrder> orders;
    std::vector<std::string> order_ids;
    if (sources.book != nullptr) {
        for (const BookOrder& book : sources.book->WholeDay(day)) {
            order_ids.push_back(book.order_id);
            orders[book.order_id] = FromBook(book);
        }
    }
    if (sources.list_page) {
        const TodayLists lists = ScanTodayLists(sources.list_page, day);
        result.server_complete = lists.complete;
        int fetched = 0;
        for (const ListedOrder& listed : lists.orders) {
            if (DayOfOrderDate(listed.init_date) != day) continue;
            const std::string status = OrderStatusOfList(listed.type);
            auto known = orders.find(listed.id);
            if (known != orders.end() && known->second.status == status) continue;
            // The loop goes on past the limit so that the remaining orders are still counted; one
            // the book holds stays as the book has it and is not missing.
            if (fetched >= sources.most_details || (sources.wanted && !sources.wanted())) {
                if (known == orders.end()) ++result.missing;
                continue;
            }
            if (fetched > 0 && sources.pause) sources.pause();
            // Counted before the call, so a failed fetch uses up the limit too.
            ++fetched;
            CWaimaiOrder order;
            if (!sources.detail || !sources.detail(listed.id, listed.order_no, order)) {
                if (known == orders.end()) {
                    ++result.missing;
                } else {
                    // The details could not be renewed, but the list's state is still the later
                    // one.
                    known->second.status = status;
                }
                continue;
            }
            if (known == orders.end()) {
                order_ids.push_back(listed.id);
                DayOrder& added = orders[listed.id];
                added.order = std::move(order);
                added.status = status;
                added.from_server = true;
            } else {
                known->second.order = std::move(order);
                known->second.status = status;
            }
        }
    }
    for (const std::string& id : order_ids) result.orders.push_back(std::move(orders[id]));
    // Dates written year first sort by time as plain text; equal ones stay in the order they were
    // met.
    std::stable_sort(result.orders.begin(), result.orders.end(), [](const DayOrder& a, const DayOrder& b) {
        return a.order.order_date < b.order.order_date;
    });
    return result;
}
