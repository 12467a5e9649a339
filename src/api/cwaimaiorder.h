#pragma once
#include <string>
#include <vector>

// One dish line of an order.
class CWaimaiOrderItem {
public:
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

// One name/value pair of an order (extra fields, added services).
class CWaimaiOrderField {
public:
    std::string name;
    std::string value;
};

// One takeout order as the API describes it; a plain value, copied whole
// between threads. Members are named after their JSON keys. Until filled,
// texts and lists are empty and the numbers 0, which shows and prints as no fee.
class CWaimaiOrder {
public:
    // Fetches the order's detail and fills this (freshly constructed) order.
    // A failed fetch shows in the log and in the members left as they were;
    // the result tells the print path not to print an order that never came.
    bool InitData(std::string id, std::string order_no);

    // The order actions: each posts one request with the order's id and is
    // true when the server accepted it. They use their arguments only.
    bool ConfirmeOrder(std::string id);
    bool SuccessOrder(std::string id);
    bool FailOrder(std::string id, std::string failed_reason);
    bool AgreeRefund(std::string order_id);
    bool DisagreeRefund(std::string order_id);

    std::string id;
    std::string shop_id;
    std::string restaurant_number;
    std::string customer_id;
    std::string customer_name;
    std::string phone;
    std::string address;
    std::string memo;
    std::string pay_type;
    std::string promotion;
    std::string is_member_discount;
    std::string member_discount;
    double discount = 0;
    double coupon = 0;
    double delivery = 0;
    double price = 0;
    std::string order_date;
    std::string order_fields;
    std::string order_status;
    std::string courier_id;
    std::string is_selftake;
    std::string is_dabao;
    std::string dabao_money;
    std::string phone_customer_id;
    std::string order_num;
    std::string from_type;
    std::string is_refund;
    std::string refund_status;
    std::string is_pickup;
    std::string pickup_time;
    std::string verify_time;
    std::string verify_user;
    std::string refund_failed_reason;
    std::string refund_time;
    std::string failed_reason;
    std::string configmemo;
    std::string courier_type;
    std::string courier_name;
    std::string courier_phone;
    std::string receiver_lng;
    std::string receiver_lat;
    std::string reduction_value;
    std::string price_moling;
    std::string price_plus;
    std::string discount_price;
    std::string order_no;
    std::string is_firstcut;
    std::string firstcut_value;
    std::string goods_coupon_value;
    std::string take_food_code;
    std::string need_to_refund;
    int is_nowprinter = 0;
    std::string shop_name;
    std::string longitude;
    std::string latitude;
    std::string open_selftake;
    std::string invitetimetimerange;
    std::string machine_qrcode_open;
    std::string machine_qrcode_url;
    std::string machine_qrcode_title;
    std::string delivery_date;
    std::string head_picture;
    std::string courier;
    std::string delivertime;
    std::string customer_order_total;
    int invoice = 0;
    std::string invoice_type;
    std::string tax_payer_id;
    std::vector<CWaimaiOrderItem> order_item;
    std::vector<CWaimaiOrderField> order_field;
    std::vector<CWaimaiOrderField> addservice;

    // Not from the API: the cashier printed again an order already on paper,
    // so kitchen and rider can tell the copy from the original.
    bool cashier_reprint = false;
};
