/*
 * Numbers orders through their memo text and reads the numbers back from the bytes a printer
 * received, so a bench can tell whether an order was lost, printed twice or printed out of turn.
 */
#include "support/burst_orders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "escposview/decoder.h"
#include "escposview/text_format.h"

std::string NewOrderText(const std::string& id, const std::string& order_no) {
    return R"({"msg_type":1,"waimai_order_id":")" + id + R"(","waimai_order_no":")" + order_no + R"("})";
}

std::vector<vendorsim::Order> PutMarkedOrders(vendorsim::VendorSim& sim, int first, int count) {
    std::vector<vendorsim::Order> orders;
    for (int i = first; i < first + count; ++i) {
        vendorsim::Order order = sim.book().CreateNewOrder();
        char marker[16];
        std::snprintf(marker, sizeof marker, "burst-%03d", i);
        order.text["memo"] = marker;
        // The memo was set on a local copy, so the order has to be put back into the book.
        sim.book().Put(order);
        orders.push_back(order);
    }
    return orders;
}

bool EachOnce(std::vector<int> markers, int count) {
    // Sorted, a complete set has each value equal to its index: 2,0,1 passes, while 0,0,2 fails at
    // index 1.
    std::sort(markers.begin(), markers.end());
    return EachOnceInOrder(markers, count);
}

bool EachOnceInOrder(const std::vector<int>& markers, int count) {
    if (markers.size() != static_cast<std::size_t>(count)) return false;
    for (int i = 0; i < count; ++i) {
        if (markers[i] != i) return false;
    }
    return true;
}

void AppendMarkers(const qv::escposview::Job& job, std::vector<int>& markers) {
    const std::string text = qv::escposview::FormatText(qv::escposview::Decode(job.bytes));
    for (std::size_t at = text.find("burst-"); at != std::string::npos; at = text.find("burst-", at + 1)) {
        // The prefix is six characters long and atoi stops at the first non-digit, so "burst-007"
        // yields 7.
        markers.push_back(std::atoi(text.c_str() + at + 6));
    }
}
