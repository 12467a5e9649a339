// What customers and the platform do to the book: refund requests and
// cancellations move orders between the lists as the vendor's do.
#include <gtest/gtest.h>

#include "vendorsim/order_book.h"

namespace {

using vendorsim::OrderBook;
using vendorsim::OrderState;

// The table gives each action's starting state and the state the order must end in; a refused
// action has the same state in both.
TEST(CustomerActions, RefundRequestsAndCancellationsMoveOrdersAsTheVendorsDo) {
    struct Case {
        const char* name;
        OrderState from;
        bool refund;  // else cancel
        bool ok;
        OrderState to;
    };
    const Case cases[] = {
        {"refund of a confirmed order", OrderState::kConfirmed, true, true, OrderState::kRefund},
        {"refund of a delivered one", OrderState::kSucceeded, true, true, OrderState::kRefund},
        {"no refund of an order nobody took", OrderState::kOpen, true, false, OrderState::kOpen},
        {"cancel before it was taken", OrderState::kOpen, false, true, OrderState::kCancelled},
        {"cancel while on its way", OrderState::kDelivery, false, true, OrderState::kCancelled},
        {"no cancel once finished", OrderState::kSucceeded, false, false, OrderState::kSucceeded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderBook book;
        // Leaves the order made next as the only one in the book, so that the list size checked
        // below counts nothing else.
        book.Clear();
        const std::string id = book.CreateNewOrder().Text("id");
        // A new order starts as kOpen. Other starting states are set by confirming it and writing
        // a changed copy back: for "refund of a delivered one" the order is confirmed, then Put
        // overwrites it with kSucceeded.
        if (c.from != OrderState::kOpen) {
            ASSERT_TRUE(book.Confirm(id).ok);
            vendorsim::Order order = *book.Find(id);
            order.state = c.from;
            book.Put(order);
        }
        const vendorsim::ActionResult result =
            c.refund ? book.RequestRefund(id) : book.Cancel(id, OrderBook::CancelledBy::kPlatform);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(book.Find(id)->state, c.to);
        // Besides the state on the order itself, the list for that state must hold it.
        EXPECT_EQ(book.List(c.to).size(), 1u);
        if (c.ok && c.refund) {
            EXPECT_EQ(book.Find(id)->Text("refund_status"), "1") << "waiting for the shop";
            EXPECT_TRUE(book.AgreeRefund(id).ok) << "the shop can answer it";
        }
    }
    // An unknown id gives a result that is not ok, rather than an exception.
    EXPECT_FALSE(OrderBook().Cancel("no such order", OrderBook::CancelledBy::kCustomer).ok);
}

}  // namespace
