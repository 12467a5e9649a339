/*
 * Builds the orders that the print tests send to receipts and tickets, with values picked to reach
 * particular layout rules. Each call returns a new order, so a test can change its copy without
 * touching another's. The amounts and texts are fixed by hand and nothing is calculated from the
 * dishes. Golden files and exact counts depend on them: changing a name, a price or the number of
 * dishes changes what those tests expect.
 */
#include "sample_orders.h"

// Price and quantity stay text, exactly as given, so 9.5 and 28.00 reach the layout unchanged.
// Without a type_id the dish falls into category 1.
CWaimaiOrderItem Dish(const char* name, const char* price, const char* quantity,
                      const char* type_id) {
    CWaimaiOrderItem item;
    item.food_name = name;
    item.item_price = price;
    item.quantity = quantity;
    item.type_id = type_id;
    return item;
}

// Everything optional is switched on, which is why the field tests start from this order.
CWaimaiOrder DeliveryOrder() {
    CWaimaiOrder order;
    order.restaurant_number = "12";
    order.shop_name = "张记小馆";
    order.is_selftake = "0";
    order.take_food_code = "A08";
    order.from_type = "微信小程序";
    order.order_no = "202405180012";
    order.customer_name = "李先生";
    order.phone = "13800138000";
    order.address = "和平路88号3单元502";
    order.order_field = {{"送达时间", "尽快送达"}, {"餐具份数", "2"}};
    order.order_date = "2024-05-18 11:32:05";
    order.delivery_date = "2024-05-18 12:10";
    order.order_item = {
        Dish("宫保鸡丁", "28.00", "1"),            // four double-byte characters
        Dish("香辣小龙虾尾拼盘", "88.00", "1"),    // eight: wraps after seven
        Dish("A豆腐脑配油条套餐", "9.5", "2"),     // an ASCII letter first
        Dish("米饭", "2.00", "12"),
        Dish("龙虾大餐", "1288.00", "1"),
    };
    order.memo = "少放辣，不要香菜";
    order.delivery = 5;
    order.is_dabao = "1";
    order.dabao_money = "2.00";
    order.addservice = {{"餐盒费", "1.5"}};
    // Out of ten: 8.5 prints as a discount, while 10 means none.
    order.discount = 8.5;
    order.is_member_discount = "1";
    order.member_discount = "3.00";
    order.is_firstcut = "1";
    order.firstcut_value = "5.00";
    // Threshold and reduction, split by the colon: 20 off from 100.
    order.promotion = "100:20";
    order.coupon = 3;
    order.goods_coupon_value = "4.00";
    order.price = 1421.5;
    order.pay_type = "在线支付";
    return order;
}

// Where DeliveryOrder fills a value that prints, this one often holds a value that must print
// nothing, so a wrong line shows up at once.
CWaimaiOrder SelftakeOrder() {
    CWaimaiOrder order;
    order.restaurant_number = "7";
    order.shop_name = "张记小馆";
    order.is_selftake = "1";
    order.take_food_code = "A08";
    order.from_type = "微信小程序";
    order.order_no = "202405180013";
    order.customer_name = "王女士";
    order.phone = "13900139000";
    order.address = "到店自取";
    order.order_field = {{"餐具份数", "1"}};
    order.order_date = "2024-05-18 11:40:00";
    order.delivery_date = "2024-05-18 12:00";
    order.order_item = {
        Dish("Latte", "12.5", "2"),
        Dish("特大份香辣干锅花菜配五花肉片", "36.00", "1"),      // exactly the 80 mm column
        Dish("招牌秘制酱香大骨头配时令蔬菜拼盘", "58.00", "1"),  // one column too many
    };
    order.delivery = 0;
    order.is_dabao = "0";
    order.discount = 10;
    order.is_member_discount = "0";
    order.is_firstcut = "0";
    // There is no colon, so no reduction can be read from it and no line is printed.
    order.promotion = "满100减20";
    order.coupon = 0;
    // Not zero, but too small to print a coupon line.
    order.goods_coupon_value = "0.00001";
    order.price = 119;
    order.pay_type = "到店支付";
    return order;
}

// Sets what a kitchen ticket needs and leaves customer, fees and total at their defaults. The
// three dishes have different categories, so a choice by category shows in which dishes appear.
CWaimaiOrder KitchenOrder() {
    CWaimaiOrder order;
    order.restaurant_number = "15";
    order.order_no = "202405180014";
    order.is_selftake = "0";
    order.order_date = "2024-05-18 11:45:10";
    order.delivery_date = "2024-05-18 12:30";
    order.order_field = {{"送达时间", "尽快送达"}, {"餐具份数", "2"}};
    order.order_item = {
        Dish("宫保鸡丁", "28.00", "1", "3"),
        Dish("酸辣土豆丝", "12.00", "2", "5"),
        Dish("水煮鱼", "48.00", "1", "7"),
    };
    order.memo = "微辣，花生过敏";
    return order;
}
