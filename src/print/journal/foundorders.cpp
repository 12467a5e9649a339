/*
 * Joins orders from the server's lists and orders from the book into one list of rows. MergeFound
 * takes the listed ones first and adds a book order only if its id has not been taken, so the
 * server's row wins. FoundInBook builds the JSON row for a book order, partly from the stored
 * detail answer and partly from the book's columns.
 */
#include "print/journal/foundorders.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "api/cwaimaiorder.h"
#include "api/orderdetailanswer.h"
#include "api/orderstatus.h"

namespace {

std::string Amount(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

FoundOrder FoundInBook(const BookOrder& book) {
    CWaimaiOrder order;
    ReadOrderDetailAnswer(book.body, order);
    rapidjson::Document row(rapidjson::kObjectType);
    auto& a = row.GetAllocator();
    const auto put = [&](const char* key, const std::string& value) {
        // StringRef keeps only the pointer, so keys must outlive the document, as the literals
        // below do; the value is copied into the document's allocator.
        row.AddMember(rapidjson::StringRef(key), rapidjson::Value(value.c_str(), a), a);
    };
    put("customer_name", order.customer_name);
    put("address", order.address);
    put("customer_phone", order.phone);
    // Written as text with two decimals: 12.5 becomes "12.50".
    put("price", Amount(order.price));
    put("order_no", book.order_no);
    put("init_date", book.order_date);
    put("is_selftake", order.is_selftake);
    put("delivery_date", order.delivery_date);
    put("restaurant_number", book.restaurant_number);
    put("id", book.order_id);
    put("refund_status", order.refund_status);
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    row.Accept(writer);

    FoundOrder found;
    found.type = OrderListOfStatus(book.status);
    found.row = std::string(out.GetString(), out.GetSize());
    found.id = book.order_id;
    found.order_date = book.order_date;
    found.local = true;
    found.status = book.status;
    found.seen_ms = book.seen_ms;
    return found;
}

std::vector<FoundOrder> MergeFound(const OrderSearch& search, const std::vector<BookOrder>& in_book,
                                   const std::vector<ListedOrder>& listed, std::size_t limit) {
    std::vector<FoundOrder> found;
    std::set<std::string> seen;
    for (const ListedOrder& order : listed) {
        // The match is tested first, so a listed order that fails it does not enter `seen` and
        // can't hide the book's copy.
        if (!search.Matches(order.restaurant_number, order.order_no, order.phone) || !seen.insert(order.id).second) {
            continue;
        }
        FoundOrder row;
        row.type = order.type;
        row.row = order.row;
        row.id = order.id;
        row.order_date = order.init_date;
        found.push_back(std::move(row));
    }
    // Book orders are not matched against the search here, so the caller must pass only those it
    // wants shown. With an empty search no listed order matches, yet these still come through.
    for (const BookOrder& order : in_book) {
        if (seen.insert(order.order_id).second) found.push_back(FoundInBook(order));
    }
    // Listed orders were added first, so on equal dates they stay ahead of the book's.
    std::stable_sort(found.begin(), found.end(),
                     [](const FoundOrder& a, const FoundOrder& b) { return a.order_date > b.order_date; });
    // Cut only after sorting, so that the oldest drop out.
    if (found.size() > limit) found.resize(limit);
    return found;
}
