/*
 * Rebuilds an order from the detail answer stored in the book, leaving `order` and `seen_ms`
 * untouched when it returns false.
 */
#include "print/journal/orderfrombook.h"

#include "print/journal/orderbook.h"
#include "print/journal/orderbookfeed.h"
#include "api/orderdetailanswer.h"

bool OrderFromBook(const std::string& id, CWaimaiOrder& order, std::int64_t* seen_ms) {
    auto book = orderbook::Reader();
    BookOrder kept;
    if (!book || !book->Get(id, kept)) return false;
    CWaimaiOrder read;
    ReadOrderDetailAnswer(kept.body, read);
    if (read.id.empty()) return false;
    // A list may have updated the row's status after the answer was stored.
    if (!kept.status.empty()) read.order_status = kept.status;
    order = std::move(read);
    if (seen_ms != nullptr) *seen_ms = kept.seen_ms;
    return true;
}
