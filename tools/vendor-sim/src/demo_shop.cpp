/*
 * Builds the demo shop's goods categories and orders from fixed tables and arithmetic on a serial
 * number, with no randomness and no state kept between calls. DemoOrders walks kPlan, giving each
 * order the next serial and a time seven minutes after the one before; DemoNewOrder makes a single
 * open order. Both go through MakeOrder, where remainders of the serial choose the dishes,
 * customer, fees and discounts, so equal arguments give an equal order, and editing a table or the
 * plan can change existing ones.
 */
#include "demo_shop.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace vendorsim {
namespace {

struct Dish {
    const char* food_id;
    const char* name;
    const char* type_id;
    int cents;
    const char* unit;
    const char* barcode;
    bool package;
};

// Row order and row count both matter: MakeOrder picks by position modulo the size, so inserting a
// dish changes the contents of existing orders.
const Dish kMenu[] = {
    {"3101", "拍黄瓜", "1", 1200, "份", "", false},
    {"3102", "凉拌木耳", "1", 1600, "份", "", false},
    {"3103", "夫妻肺片", "1", 2800, "份", "", false},
    {"3104", "口水鸡", "1", 3200, "份", "", false},
    {"3201", "宫保鸡丁", "2", 3800, "份", "", false},
    {"3202", "鱼香肉丝", "2", 3200, "份", "", false},
    {"3203", "麻婆豆腐", "2", 2200, "份", "", false},
    {"3204", "回锅肉", "2", 3600, "份", "", false},
    {"3205", "水煮鱼", "2", 6800, "份", "", false},
    {"3206", "干煸四季豆", "2", 2600, "份", "", false},
    {"3207", "糖醋里脊", "2", 4200, "份", "", false},
    {"3301", "米饭", "3", 200, "碗", "", false},
    {"3302", "扬州炒饭", "3", 1800, "份", "", false},
    {"3303", "红油抄手", "3", 2000, "碗", "", false},
    {"3304", "葱油饼", "3", 800, "张", "", false},
    {"3305", "单人午市套餐", "3", 3500, "份", "", true},
    {"3401", "酸梅汤", "4", 800, "杯", "", false},
    {"3402", "可乐", "4", 500, "瓶", "6901234500017", false},
    {"3403", "鲜榨橙汁", "4", 1500, "杯", "", false},
    {"3404", "柠檬茶", "4", 1000, "杯", "", false},
    {"3501", "西红柿鸡蛋汤", "5", 1600, "份", "", false},
    {"3502", "酸辣汤", "5", 1800, "份", "", false},
};
constexpr int kMenuSize = sizeof(kMenu) / sizeof(kMenu[0]);

struct Customer {
    const char* name;
    const char* phone;
    const char* address;
    const char* lng;
    const char* lat;
};

const Customer kCustomers[] = {
    {"张先生", "13811112222", "北京市朝阳区建国路88号SOHO现代城A座1203室", "116.4701", "39.9066"},
    {"李女士", "13922223333", "北京市朝阳区光华路9号世贸天阶时尚大厦15层", "116.4552", "39.9165"},
    {"王小明", "13633334444", "北京市东城区东直门南大街5号中青旅大厦12层", "116.4339", "39.9401"},
    {"赵敏", "15044445555", "北京市海淀区中关村大街27号中关村大厦8层", "116.3162", "39.9836"},
    {"刘洋", "18655556666", "北京市朝阳区东三环中路7号财富中心写字楼B座2206", "116.4617", "39.9148"},
    {"陈静", "13766667777", "北京市西城区金融大街35号国际企业大厦C座6层", "116.3601", "39.9186"},
    {"杨帆", "15877778888", "北京市朝阳区望京街10号望京SOHO塔1-1806", "116.4812", "39.9962"},
    {"黄磊", "13188889999", "北京市丰台区丽泽路16号院2号楼1509", "116.3198", "39.8652"},
    {"周婷", "17799990000", "北京市朝阳区酒仙桥路14号电子城科技大厦3层", "116.4935", "39.9683"},
    {"吴昊", "18500001111", "北京市东城区王府井大街138号新东安广场写字楼9层", "116.4106", "39.9139"},
};
constexpr int kCustomerCount = sizeof(kCustomers) / sizeof(kCustomers[0]);

// MakeOrder indexes this with serial % 6, a literal rather than a computed size, so the list must
// keep six entries; the next two lists and kCouriers likewise need three.
const char* const kMemos[] = {"", "少放辣，不要香菜", "多放醋，谢谢", "米饭多给一份", "请尽快送达",
                              "饮料不要冰的"};
const char* const kFromTypes[] = {"小程序", "公众号", "手机APP"};
const char* const kFailReasons[] = {"顾客电话无法接通", "菜品已售罄", "超出配送范围"};

struct Courier {
    const char* type;
    const char* name;
    const char* phone;
};
const Courier kCouriers[] = {
    {"3", "李师傅", "13700001111"},
    {"5", "王师傅", "13700002222"},
    {"1", "赵师傅", "13700003333"},
};

// Expects a non-negative amount: 1205 gives "12.05" and 5 gives "0.05".
std::string Money(int cents) {
    char text[32];
    std::snprintf(text, sizeof(text), "%d.%02d", cents / 100, cents % 100);
    return text;
}

// Treats the fields as UTC on the way in and out, so the shift is plain calendar arithmetic that
// no time zone or daylight saving can move. Days carry over: 23:50 plus 25 minutes is 00:15 of the
// next day.
std::tm AddMinutes(std::tm time, int minutes) {
    time.tm_isdst = 0;
    std::time_t t = timegm(&time) + minutes * 60;
    std::tm shifted{};
    gmtime_r(&t, &shifted);
    return shifted;
}

std::string Format(const std::tm& time, const char* pattern) {
    char text[64];
    std::strftime(text, sizeof(text), pattern, &time);
    return text;
}

bool RefundUnderWay(const std::string& refund_status) {
    return refund_status == "1" || refund_status == "5";
}

// The serial must not be negative, because its remainders index the tables. A serial divisible by
// 4 is collected by the customer, which removes delivery fee, added services, courier and receiver
// coordinates further down.
Order MakeOrder(int serial, const std::tm& placed_at, OrderState state, const std::string& refund_status) {
    const Customer& customer = kCustomers[serial % kCustomerCount];
    const bool selftake = serial % 4 == 0;
    const std::string id = std::to_string(100000 + serial);

    Order order;
    order.state = state;

    int subtotal = 0;
    int quantity_total = 0;
    const int dish_count = 1 + serial % 4;
    for (int j = 0; j < dish_count; ++j) {
        // With at most four dishes the offsets 0 to 15 stay below the menu size, so no dish
        // repeats within an order. Serial 1 takes rows 3 and 8 (counted from 0), one of each: 3200
        // + 6800 = 10000 cents.
        const Dish& dish = kMenu[(serial * 3 + j * 5) % kMenuSize];
        // Several bowls of rice or drinks, but one of each larger dish.
        const int quantity = dish.cents <= 1000 ? 1 + (serial + j) % 3 : 1 + ((serial + j) % 4 == 0);
        subtotal += dish.cents * quantity;
        quantity_total += quantity;
        OrderItem item;
        item.id = std::to_string(700000 + serial * 10 + j);
        item.food_name = dish.name;
        item.item_price = Money(dish.cents);
        item.quantity = std::to_string(quantity);
        item.type_id = dish.type_id;
        item.foodpackage_id = dish.package ? "501" : "0";
        item.is_foodpackage = dish.package ? "1" : "0";
        item.food_unit = dish.unit;
        item.order_item_id = id;
        item.food_id = dish.food_id;
        item.barcode = dish.barcode;
        order.order_item.push_back(item);
    }

    if (serial % 3 == 0) {
        order.order_field = {{"用餐人数", std::to_string(1 + serial % 4) + "人"},
                             {"餐具", "需要"},
                             {"期望送达", "尽快送达"}};
    } else if (serial % 3 == 1) {
        order.order_field = {{"餐具", "不需要"}};
    }

    // Summed beside the list because the total needs cents while addservice holds text. Serial 51
    // gets both services, 450 cents.
    int services = 0;
    if (!selftake && serial % 5 == 1) {
        order.addservice.push_back({"加急配送", Money(300)});
        services += 300;
    }
    if (!selftake && serial % 7 == 2) {
        order.addservice.push_back({"保温包装", Money(150)});
        services += 150;
    }

    // The discount counts tenths of the full price, so 8.8 charges 88 percent and 10 charges all;
    // the factor 88 below must match it. Adding 50 rounds half a cent up. Serial 6 has a subtotal
    // of 7500 and pays 6600 for its dishes.
    order.discount = serial % 6 == 0 ? 8.8 : 10;
    const int discounted = serial % 6 == 0 ? (subtotal * 88 + 50) / 100 : subtotal;
    const bool dabao = serial % 3 != 0;
    const int dabao_cents = dabao ? 200 : 0;
    const int delivery_cents = selftake ? 0 : (serial % 4 == 1 ? 300 : 500);
    const int promotion_cents = subtotal >= 5000 ? 1000 : 0;
    // A serial with remainder 4 by 8 is also divisible by 4, so the member discount falls only on
    // collected orders.
    const bool member = serial % 8 == 4;
    const int member_cents = member ? 300 : 0;
    const bool firstcut = serial % 9 == 5;
    const int firstcut_cents = firstcut ? 500 : 0;
    const int coupon_cents = serial % 5 == 3 ? 500 : 0;
    const int goods_coupon_cents = serial % 10 == 7 ? 200 : 0;
    // At least 1.00 is charged however large the reductions. Serial 1: 10000 + 200 dabao + 300
    // delivery + 300 services - 1000 promotion = 9800 cents, a price of 98.00.
    const int total = std::max(100, discounted + dabao_cents + delivery_cents + services - promotion_cents -
                                        member_cents - firstcut_cents - coupon_cents - goods_coupon_cents);
    order.coupon = coupon_cents / 100.0;
    order.delivery = delivery_cents / 100.0;
    order.price = total / 100.0;
    order.is_nowprinter = serial % 2;
    order.invoice = serial % 11 == 3 ? 1 : 0;

    // A courier appears only once the order is in delivery or has succeeded; a collected order
    // instead gets the pickup and verify members, and only when it succeeded.
    const bool has_courier = !selftake && (state == OrderState::kDelivery || state == OrderState::kSucceeded);
    const Courier& courier = kCouriers[serial % 3];
    const bool picked_up = selftake && state == OrderState::kSucceeded;
    const std::tm ready_at = AddMinutes(placed_at, selftake ? 25 : 40);

    std::string failed_reason;
    // The refund status is tested first, so a kFailed order with status "2" gets the refund text
    // rather than one picked by serial.
    if (refund_status == "2") {
        failed_reason = "顾客申请退款";
    } else if (state == OrderState::kFailed) {
        failed_reason = kFailReasons[serial % 3];
    }

    auto& t = order.text;
    t["id"] = id;
    t["shop_id"] = "2001";
    t["restaurant_number"] = std::to_string(serial);
    t["customer_id"] = std::to_string(30001 + serial % kCustomerCount);
    t["customer_name"] = customer.name;
    t["phone"] = customer.phone;
    t["address"] = selftake ? "到店自取" : customer.address;
    t["memo"] = kMemos[serial % 6];
    t["pay_type"] = serial % 5 == 0 ? "货到付款" : "在线支付";
    // The text restates in yuan the 5000 threshold and 1000 reduction of promotion_cents, so the
    // three change together.
    t["promotion"] = promotion_cents > 0 ? "满50减10:10" : "";
    t["is_member_discount"] = member ? "1" : "0";
    t["member_discount"] = Money(member_cents);
    t["order_date"] = Format(placed_at, "%Y-%m-%d %H:%M:%S");
    t["order_fields"] = "";
    // Written once from the state: code that later changes the state has to rewrite this member
    // too for the two to agree.
    t["order_status"] = StatusText(state);
    t["courier_id"] = has_courier ? std::to_string(8800 + serial % 3) : "0";
    t["is_selftake"] = selftake ? "1" : "0";
    t["is_dabao"] = dabao ? "1" : "0";
    t["dabao_money"] = Money(dabao_cents);
    t["phone_customer_id"] = "";
    t["order_num"] = std::to_string(quantity_total);
    t["from_type"] = kFromTypes[serial % 3];
    // Any status but "0" sets this, also when no refund is under way: "4" gives "1" here and "0"
    // for need_to_refund.
    t["is_refund"] = refund_status == "0" ? "0" : "1";
    t["refund_status"] = refund_status;
    t["is_pickup"] = picked_up ? "1" : "0";
    t["pickup_time"] = picked_up ? Format(ready_at, "%Y-%m-%d %H:%M:%S") : "";
    t["verify_time"] = picked_up ? Format(ready_at, "%Y-%m-%d %H:%M:%S") : "";
    t["verify_user"] = picked_up ? "收银员01" : "";
    t["refund_failed_reason"] = refund_status == "4" ? "商家已正常出餐，退款未通过" : "";
    t["refund_time"] = refund_status == "0" ? "" : Format(AddMinutes(placed_at, 30), "%Y-%m-%d %H:%M:%S");
    t["failed_reason"] = failed_reason;
    t["configmemo"] = "";
    t["courier_type"] = has_courier ? courier.type : "";
    t["courier_name"] = has_courier ? courier.name : "";
    t["courier_phone"] = has_courier ? courier.phone : "";
    t["receiver_lng"] = selftake ? "" : customer.lng;
    t["receiver_lat"] = selftake ? "" : customer.lat;
    t["reduction_value"] = Money(promotion_cents);
    t["price_moling"] = "0.00";
    t["price_plus"] = "0.00";
    t["discount_price"] = Money(subtotal - discounted);
    // The date followed by the serial padded to six digits: serial 7 ends in 000007.
    t["order_no"] = Format(placed_at, "%Y%m%d") + [&] {
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%06d", serial);
        return std::string(digits);
    }();
    t["is_firstcut"] = firstcut ? "1" : "0";
    t["firstcut_value"] = Money(firstcut_cents);
    t["goods_coupon_value"] = Money(goods_coupon_cents);
    t["take_food_code"] = selftake ? std::to_string(1000 + serial) : "";
    t["need_to_refund"] = RefundUnderWay(refund_status) ? "1" : "0";
    t["shop_name"] = "巴蜀小馆（建国路店）";
    t["longitude"] = "116.4648";
    t["latitude"] = "39.9078";
    t["open_selftake"] = "1";
    t["invitetimetimerange"] = "10:00-21:30";
    t["machine_qrcode_open"] = serial % 4 == 2 ? "1" : "0";
    t["machine_qrcode_url"] = serial % 4 == 2 ? "https://m.quorvin.example/shop/2001" : "";
    t["machine_qrcode_title"] = serial % 4 == 2 ? "扫码关注，下单更方便" : "";
    t["delivery_date"] = Format(ready_at, "%Y-%m-%d %H:%M");
    t["head_picture"] = "";
    t["courier"] = has_courier ? courier.name : "";
    t["delivertime"] = selftake ? "25" : "40";
    t["customer_order_total"] = std::to_string(1 + serial % 15);
    t["invoice_type"] = order.invoice ? "增值税普通发票" : "";
    t["tax_payer_id"] = order.invoice ? "91110105MA01ABCD2X" : "";
    return order;
}

// A run of consecutive serials sharing state and refund status. The rows of kPlan take 1 to 45, 46
// to 48 and so on up to 114, so changing a count renumbers every order after it.
struct Planned {
    OrderState state;
    const char* refund_status;
    int count;
};

// Oldest first, as a day of business leaves them.
const Planned kPlan[] = {
    {OrderState::kSucceeded, "0", 45},
    {OrderState::kFailed, "0", 3},
    {OrderState::kFailed, "2", 2},
    {OrderState::kCancelled, "0", 3},
    {OrderState::kRefund, "1", 2},
    {OrderState::kRefund, "3", 1},
    {OrderState::kRefund, "5", 2},
    {OrderState::kRefund, "1", 1},
    {OrderState::kConfirmed, "4", 1},
    {OrderState::kConfirmed, "0", 5},
    {OrderState::kDelivery, "0", 4},
    {OrderState::kOpen, "0", 45},
};

}  // namespace

std::vector<GoodsType> DemoGoodsTypes() {
    return {{"1", "凉菜"}, {"2", "热菜"}, {"3", "主食"}, {"4", "饮品"}, {"5", "汤羹"}};
}

std::vector<Order> DemoOrders() {
    std::tm opening{};
    opening.tm_year = 2024 - 1900;
    // tm_mon counts from zero, so 4 is May.
    opening.tm_mon = 4;
    opening.tm_mday = 17;
    opening.tm_hour = 10;
    std::vector<Order> orders;
    int serial = 1;
    for (const Planned& planned : kPlan) {
        // The serial runs on across rows while i restarts. At seven minutes each, order 1 falls at
        // 10:07 and order 114 at 23:18, all on one day.
        for (int i = 0; i < planned.count; ++i, ++serial) {
            orders.push_back(MakeOrder(serial, AddMinutes(opening, serial * 7), planned.state, planned.refund_status));
        }
    }
    return orders;
}

Order DemoNewOrder(int serial, const std::tm& placed_at) {
    return MakeOrder(serial, placed_at, OrderState::kOpen, "0");
}

}  // namespace vendorsim
