#pragma once
#include <map>
#include <string>
#include <vector>

namespace vendorsim {

// The seven lists an order can be in, numbered as the client numbers them.
enum class OrderState {
    kOpen = 1,
    kConfirmed = 2,
    kDelivery = 3,
    kSucceeded = 4,
    kFailed = 5,
    kCancelled = 6,
    kRefund = 7,
};

// "/waimaiorder/getopenlist" and its six siblings.
std::string ListPath(OrderState state);
// The "order_status" text of an order in this state.
std::string StatusText(OrderState state);

struct GoodsType {
    std::string type_id;
    std::string name;
};

struct OrderItem {
    std::string id;
    std::string food_name;
    std::string item_price;
    std::string quantity;
    std::string type_id;
    std::string foodpackage_id;
    std::string is_foodpackage;
    std::string food_unit;
    std::string order_item_id;
    std::string food_id;
    std::string barcode;
};

struct OrderField {
    std::string name;
    std::string value;
};

// One order as the detail answer shows it.
struct Order {
    OrderState state = OrderState::kOpen;
    // Every text member of the detail answer by its key ("id", "order_no",
    // "refund_status", ...); a key missing here is answered as "".
    std::map<std::string, std::string> text;
    double discount = 10;
    double coupon = 0;
    double delivery = 0;
    double price = 0;
    int is_nowprinter = 0;
    int invoice = 0;
    std::vector<OrderItem> order_item;
    std::vector<OrderField> order_field;
    std::vector<OrderField> addservice;

    // The text member of this key, "" when unset.
    std::string Text(const std::string& key) const;
};

}  // namespace vendorsim
