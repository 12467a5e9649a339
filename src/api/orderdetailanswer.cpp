#include "api/orderdetailanswer.h"

#include "api/answerenvelope.h"
#include "api/cwaimaiorder.h"
#include "api/jsonfieldreader.h"

namespace {

void ReadScalars(const JsonFieldReader& r, CWaimaiOrder& o) {
    r.Text("id", o.id);
    r.Text("shop_id", o.shop_id);
    r.Text("restaurant_number", o.restaurant_number);
    r.Text("customer_id", o.customer_id);
    r.Text("customer_name", o.customer_name);
    r.Text("phone", o.phone);
    r.Text("address", o.address);
    r.Text("memo", o.memo);
    r.Text("pay_type", o.pay_type);
    r.Text("promotion", o.promotion);
    r.Text("is_member_discount", o.is_member_discount);
    r.Text("member_discount", o.member_discount);
    r.Number("discount", o.discount);
    r.Number("coupon", o.coupon);
    r.Number("delivery", o.delivery);
    r.Number("price", o.price);
    r.Text("order_date", o.order_date);
    r.Text("order_fields", o.order_fields);
    r.Text("order_status", o.order_status);
    r.Text("courier_id", o.courier_id);
    r.Text("is_selftake", o.is_selftake);
    r.Text("is_dabao", o.is_dabao);
    r.Text("dabao_money", o.dabao_money);
    r.Text("phone_customer_id", o.phone_customer_id);
    r.Text("order_num", o.order_num);
    r.Text("from_type", o.from_type);
    r.Text("is_refund", o.is_refund);
    r.Text("refund_status", o.refund_status);
    r.Text("is_pickup", o.is_pickup);
    r.Text("pickup_time", o.pickup_time);
    r.Text("verify_time", o.verify_time);
    r.Text("verify_user", o.verify_user);
    r.Text("refund_failed_reason", o.refund_failed_reason);
    r.Text("refund_time", o.refund_time);
    r.Text("failed_reason", o.failed_reason);
    r.Text("configmemo", o.configmemo);
    r.Text("courier_type", o.courier_type);
    r.Text("courier_name", o.courier_name);
    r.Text("courier_phone", o.courier_phone);
    r.Text("receiver_lng", o.receiver_lng);
    r.Text("receiver_lat", o.receiver_lat);
    r.Text("reduction_value", o.reduction_value);
    r.Text("price_moling", o.price_moling);
    r.Text("price_plus", o.price_plus);
    r.Text("discount_price", o.discount_price);
    r.Text("order_no", o.order_no);
    r.Text("is_firstcut", o.is_firstcut);
    r.Text("firstcut_value", o.firstcut_value);
    r.Text("goods_coupon_value", o.goods_coupon_value);
    r.Text("take_food_code", o.take_food_code);
    r.Text("need_to_refund", o.need_to_refund);
    r.Integer("is_nowprinter", o.is_nowprinter);
    r.Text("shop_name", o.shop_name);
    r.Text("longitude", o.longitude);
    r.Text("latitude", o.latitude);
    r.Text("open_selftake", o.open_selftake);
    r.Text("invitetimetimerange", o.invitetimetimerange);
    r.Text("machine_qrcode_open", o.machine_qrcode_open);
    r.Text("machine_qrcode_url", o.machine_qrcode_url);
    r.Text("machine_qrcode_title", o.machine_qrcode_title);
    r.Text("delivery_date", o.delivery_date);
    r.Text("head_picture", o.head_picture);
    r.Text("courier", o.courier);
    r.Text("delivertime", o.delivertime);
    r.Text("customer_order_total", o.customer_order_total);
    r.Integer("invoice", o.invoice);
    r.Text("invoice_type", o.invoice_type);
    r.Text("tax_payer_id", o.tax_payer_id);
}

CWaimaiOrderItem ReadItem(const rapidjson::Value& element) {
    const JsonFieldReader r(element);
    CWaimaiOrderItem item;
    r.Text("id", item.id);
    r.Text("food_name", item.food_name);
    r.Text("item_price", item.item_price);
    r.Text("quantity", item.quantity);
    r.Text("type_id", item.type_id);
    r.Text("foodpackage_id", item.foodpackage_id);
    r.Text("is_foodpackage", item.is_foodpackage);
    r.Text("food_unit", item.food_unit);
    r.Text("order_item_id", item.order_item_id);
    r.Text("food_id", item.food_id);
    r.Text("barcode", item.barcode);
    return item;
}

CWaimaiOrderField ReadField(const rapidjson::Value& element) {
    const JsonFieldReader r(element);
    CWaimaiOrderField field;
    r.Text("name", field.name);
    r.Text("value", field.value);
    return field;
}

// Elements that are no objects are no lines of the order and are left out.
template <typename T, typename ReadOne>
void AppendList(const rapidjson::Value* array, std::vector<T>& list, ReadOne read_one) {
    if (array == nullptr) {
        return;
    }
    for (const rapidjson::Value& element : array->GetArray()) {
        if (element.IsObject()) {
            list.push_back(read_one(element));
        }
    }
}

}  // namespace

bool ReadOrderDetailAnswer(const std::string& response, CWaimaiOrder& order) {
    rapidjson::Document doc;
    if (!ParseAnswer(response, doc, QV_ANSWER_SITE)) {
        return false;
    }
    const bool complete = HasEnvelope(doc, QV_ANSWER_SITE);
    const bool accepted = IsAccepted(doc, QV_ANSWER_SITE);
    const rapidjson::Value* data = AnswerData(doc);
    if (data == nullptr) {
        return false;
    }
    const JsonFieldReader r(*data);
    ReadScalars(r, order);
    AppendList(r.Array("order_item"), order.order_item, ReadItem);
    AppendList(r.Array("order_field"), order.order_field, ReadField);
    AppendList(r.Array("addservice"), order.addservice, ReadField);
    return complete && accepted;
}
