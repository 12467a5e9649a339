/*
 * Writes orders as JSON in two shapes, a full detail object and a short list row, onto a writer
 * the caller supplies. The detail is driven by a table whose entries give each scalar member's
 * key, position and JSON type, followed by three arrays written by hand. Text values come from the
 * order's text map, while numbers and integers come from its typed fields. Each function opens and
 * closes its own object, so the caller must be at a place where a value may stand.
 */
#include "order_json.h"

#include <cstdio>
#include <string>

namespace vendorsim {
namespace {

// Selects both the JSON type and the source of the value: the text map for kText, NumberMember for
// kNumber and IntegerMember for kInteger.
enum class Kind { kText, kNumber, kInteger };

struct Member {
    const char* key;
    Kind kind;
};

// The order of entries is the order of output. Members that look numeric, such as member_discount
// and dabao_money, still go out as strings, so changing a kind changes the type a client receives.
const Member kDetailMembers[] = {
    {"id", Kind::kText},
    {"shop_id", Kind::kText},
    {"restaurant_number", Kind::kText},
    {"customer_id", Kind::kText},
    {"customer_name", Kind::kText},
    {"phone", Kind::kText},
    {"address", Kind::kText},
    {"memo", Kind::kText},
    {"pay_type", Kind::kText},
    {"promotion", Kind::kText},
    {"is_member_discount", Kind::kText},
    {"member_discount", Kind::kText},
    {"discount", Kind::kNumber},
    {"coupon", Kind::kNumber},
    {"delivery", Kind::kNumber},
    {"price", Kind::kNumber},
    {"order_date", Kind::kText},
    {"order_fields", Kind::kText},
    {"order_status", Kind::kText},
    {"courier_id", Kind::kText},
    {"is_selftake", Kind::kText},
    {"is_dabao", Kind::kText},
    {"dabao_money", Kind::kText},
    {"phone_customer_id", Kind::kText},
    {"order_num", Kind::kText},
    {"from_type", Kind::kText},
    {"is_refund", Kind::kText},
    {"refund_status", Kind::kText},
    {"is_pickup", Kind::kText},
    {"pickup_time", Kind::kText},
    {"verify_time", Kind::kText},
    {"verify_user", Kind::kText},
    {"refund_failed_reason", Kind::kText},
    {"refund_time", Kind::kText},
    {"failed_reason", Kind::kText},
    {"configmemo", Kind::kText},
    {"courier_type", Kind::kText},
    {"courier_name", Kind::kText},
    {"courier_phone", Kind::kText},
    {"receiver_lng", Kind::kText},
    {"receiver_lat", Kind::kText},
    {"reduction_value", Kind::kText},
    {"price_moling", Kind::kText},
    {"price_plus", Kind::kText},
    {"discount_price", Kind::kText},
    {"order_no", Kind::kText},
    {"is_firstcut", Kind::kText},
    {"firstcut_value", Kind::kText},
    {"goods_coupon_value", Kind::kText},
    {"take_food_code", Kind::kText},
    {"need_to_refund", Kind::kText},
    {"is_nowprinter", Kind::kInteger},
    {"shop_name", Kind::kText},
    {"longitude", Kind::kText},
    {"latitude", Kind::kText},
    {"open_selftake", Kind::kText},
    {"invitetimetimerange", Kind::kText},
    {"machine_qrcode_open", Kind::kText},
    {"machine_qrcode_url", Kind::kText},
    {"machine_qrcode_title", Kind::kText},
    {"delivery_date", Kind::kText},
    {"head_picture", Kind::kText},
    {"courier", Kind::kText},
    {"delivertime", Kind::kText},
    {"customer_order_total", Kind::kText},
    {"invoice", Kind::kInteger},
    {"invoice_type", Kind::kText},
    {"tax_payer_id", Kind::kText},
};

// Any key not named here gets the price, so a new kNumber entry in the table also needs a branch
// here.
double NumberMember(const Order& order, const std::string& key) {
    if (key == "discount") return order.discount;
    if (key == "coupon") return order.coupon;
    if (key == "delivery") return order.delivery;
    return order.price;
}

// Likewise, any key other than "invoice" gets is_nowprinter, so a further kInteger entry needs its
// own case.
int IntegerMember(const Order& order, const std::string& key) {
    return key == "invoice" ? order.invoice : order.is_nowprinter;
}

void Text(JsonWriter& writer, const char* key, const std::string& value) {
    writer.Key(key);
    // Passing the size avoids a second length scan and keeps any zero byte inside the value, where
    // a plain C string would end.
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// An empty list still produces the key with an empty array, so the member is present either way.
void WriteFields(JsonWriter& writer, const char* key, const std::vector<OrderField>& fields) {
    writer.Key(key);
    writer.StartArray();
    for (const OrderField& field : fields) {
        writer.StartObject();
        Text(writer, "name", field.name);
        Text(writer, "value", field.value);
        writer.EndObject();
    }
    writer.EndArray();
}

}  // namespace

void WriteOrderDetail(JsonWriter& writer, const Order& order) {
    writer.StartObject();
    for (const Member& member : kDetailMembers) {
        switch (member.kind) {
        case Kind::kText:
            // A key missing from the order is written as "", so the member is not dropped from the
            // object.
            Text(writer, member.key, order.Text(member.key));
            break;
        case Kind::kNumber:
            writer.Key(member.key);
            // The value must be finite: by default rapidjson's writer refuses NaN and infinity and
            // writes no value after the key.
            writer.Double(NumberMember(order, member.key));
            break;
        case Kind::kInteger:
            writer.Key(member.key);
            writer.Int(IntegerMember(order, member.key));
            break;
        }
    }
    writer.Key("order_item");
    writer.StartArray();
    // Item members are written as strings, price and quantity included, unlike the order's own
    // price above.
    for (const OrderItem& item : order.order_item) {
        writer.StartObject();
        Text(writer, "id", item.id);
        Text(writer, "food_name", item.food_name);
        Text(writer, "item_price", item.item_price);
        Text(writer, "quantity", item.quantity);
        Text(writer, "type_id", item.type_id);
        Text(writer, "foodpackage_id", item.foodpackage_id);
        Text(writer, "is_foodpackage", item.is_foodpackage);
        Text(writer, "food_unit", item.food_unit);
        Text(writer, "order_item_id", item.order_item_id);
        Text(writer, "food_id", item.food_id);
        Text(writer, "barcode", item.barcode);
        writer.EndObject();
    }
    writer.EndArray();
    WriteFields(writer, "order_field", order.order_field);
    WriteFields(writer, "addservice", order.addservice);
    writer.EndObject();
}

void WriteOrderRow(JsonWriter& writer, const Order& order, bool with_refund_status) {
    char price[32];
    // A row carries the price as a string with two decimals: 12.5 becomes "12.50" here but the
    // number 12.5 in the detail. Text beyond 31 characters would be cut.
    std::snprintf(price, sizeof(price), "%.2f", order.price);
    writer.StartObject();
    Text(writer, "id", order.Text("id"));
    Text(writer, "order_no", order.Text("order_no"));
    Text(writer, "restaurant_number", order.Text("restaurant_number"));
    Text(writer, "customer_name", order.Text("customer_name"));
    // Rows use other names than the detail for some members: "phone" becomes "customer_phone"
    // here, and "order_date" becomes "init_date" below.
    Text(writer, "customer_phone", order.Text("phone"));
    Text(writer, "address", order.Text("address"));
    Text(writer, "price", price);
    Text(writer, "init_date", order.Text("order_date"));
    Text(writer, "is_selftake", order.Text("is_selftake"));
    Text(writer, "delivery_date", order.Text("delivery_date"));
    // Without the flag the key is absent altogether, not written as an empty string.
    if (with_refund_status) {
        Text(writer, "refund_status", order.Text("refund_status"));
    }
    writer.EndObject();
}

}  // namespace vendorsim
