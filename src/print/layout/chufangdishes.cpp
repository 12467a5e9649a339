/*
 * Picks an order's dishes for one kitchen printer as pointers into the order's own items, so the
 * order must outlive the result unchanged.
 */
#include "print/layout/chufangdishes.h"

#include <set>
#include <string>

#include "helper/cdovatrekstring.h"

std::vector<const CWaimaiOrderItem*> ChufangDishes(const CWaimaiOrder& order, const ChufangPrinter& printer) {
    std::vector<const CWaimaiOrderItem*> dishes;
    if (printer.fenlei == "0") {
        for (const CWaimaiOrderItem& item : order.order_item) dishes.push_back(&item);
        return dishes;
    }
    std::set<std::string> ids;
    for (const std::string& id : CDovatrekString::Split(printer.fenlei_ids, ",")) {
        // An empty piece names no category; it must not pick dishes without one.
        if (!id.empty()) ids.insert(id);
    }
    // Walking the items, not the set, keeps order-item sequence; without any ids the result is
    // empty.
    for (const CWaimaiOrderItem& item : order.order_item) {
        if (ids.count(item.type_id)) dishes.push_back(&item);
    }
    return dishes;
}
