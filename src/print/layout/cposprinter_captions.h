#pragma once
// Fixed captions of the receipt and the kitchen ticket, in GBK as the printers
// take them (the UTF-8 text beside each).

namespace posprinter {

inline constexpr char kColon[] = "\xa3\xba";                                      // ：
inline constexpr char kReprintMark[] = "\xb2\xb9\xb4\xf2";                      // 补打
inline constexpr char kCashierReprintMark[] = "\xd6\xd8\xb4\xf2";               // 重打
inline constexpr char kMovedFrom[] = "\xd7\xaa\xd7\xd4";                         // 转自
inline constexpr char kTicketTitle[] = "\xc5\xc9\xb9\xa4\xb5\xa5";                // 派工单
inline constexpr char kDeliveryKind[] = "\xcd\xe2\xc2\xf4\xc5\xe4\xcb\xcd";     // 外卖配送
inline constexpr char kSelftakeKind[] = "\xb5\xbd\xb5\xea\xd7\xd4\xc8\xa1";     // 到店自取
inline constexpr char kSelftakeOrder[] = "\xb5\xbd\xb5\xea\xd7\xd4\xc8\xa1\xb6\xa9\xb5\xa5";  // 到店自取订单
inline constexpr char kTakeFoodCode[] = "\xc8\xa1\xb2\xcd\xba\xc5\xa3\xba";       // 取餐号：
inline constexpr char kWaimaiOrder[] = "\xcd\xe2\xc2\xf4\xb6\xa9\xb5\xa5";        // 外卖订单
inline constexpr char kFromType[] = "\xb6\xa9\xb5\xa5\xc0\xb4\xd4\xb4\xa3\xba";   // 订单来源：
inline constexpr char kOrderNo[] = "\xb6\xa9\xb5\xa5\xba\xc5\xa3\xba";            // 订单号：
inline constexpr char kCancelTitle[] = "\xc8\xa1\xcf\xfb";                             // 取消
inline constexpr char kMiddleDot[] = "\xa1\xa4";                                       // ·
inline constexpr char kDoNotCook[] = "\xd2\xd1\xc8\xa1\xcf\xfb\xa3\xac\xc7\xeb\xce\xf0\xd6\xc6\xd7\xf7";  // 已取消，请勿制作
inline constexpr char kCustomerName[] = "\xd0\xd5\xc3\xfb\xa3\xba";               // 姓名：
inline constexpr char kPhone[] = "\xb5\xe7\xbb\xb0\xa3\xba";                      // 电话：
inline constexpr char kAddress[] = "\xb5\xd8\xd6\xb7\xa3\xba";                    // 地址：
inline constexpr char kOrderDate[] = "\xcf\xc2\xb5\xa5\xca\xb1\xbc\xe4\xa3\xba";  // 下单时间：
inline constexpr char kSelftakeDate[] = "\xd7\xd4\xc8\xa1\xca\xb1\xbc\xe4\xa3\xba";  // 自取时间：
inline constexpr char kDeliveryDate[] = "\xc5\xe4\xcb\xcd\xca\xb1\xbc\xe4\xa3\xba";  // 配送时间：
inline constexpr char kMemo[] = "\xb9\xcb\xbf\xcd\xb1\xb8\xd7\xa2\xa3\xba";       // 顾客备注：
inline constexpr char kDelivery[] = "\xc5\xe4\xcb\xcd\xb7\xd1\xa3\xba";           // 配送费：
inline constexpr char kDabao[] = "\xb4\xf2\xb0\xfc\xb7\xd1\xa3\xba";              // 打包费：
inline constexpr char kDiscount[] = "\xb4\xf2\xd5\xdb\xa3\xba";                   // 打折：
inline constexpr char kDiscountUnit[] = "\xd5\xdb";                               // 折
inline constexpr char kMemberDiscount[] = "\xbb\xe1\xd4\xb1\xd3\xc5\xbb\xdd\xa3\xba-";  // 会员优惠：-
inline constexpr char kFirstcut[] = "\xca\xd7\xb5\xa5\xd3\xc5\xbb\xdd\xa3\xba-";  // 首单优惠：-
inline constexpr char kPromotion[] = "\xc2\xfa\xbc\xf5\xd3\xc5\xbb\xdd\xa3\xba-";  // 满减优惠：-
inline constexpr char kCoupon[] = "\xd3\xc5\xbb\xdd\xc8\xaf\xa3\xba-";            // 优惠券：-
inline constexpr char kGoodsCoupon[] = "\xc9\xcc\xc6\xb7\xc8\xaf\xa3\xba-";       // 商品券：-
inline constexpr char kTotal[] = "\xd7\xdc\xbc\xc6\xa3\xba\xa3\xa4";              // 总计：￥
inline constexpr char kPayType[] = "\xd6\xa7\xb8\xb6\xb7\xbd\xca\xbd\xa3\xba";    // 支付方式：

// 商品 单价 数量 金额, spaced to the item columns of each paper.
inline constexpr char kHeader58[] =
    "\xc9\xcc\xc6\xb7" "              " "\xb5\xa5\xbc\xdb" " " "\xca\xfd\xc1\xbf" " " "\xbd\xf0\xb6\xee";
inline constexpr char kHeader80[] =
    "\xc9\xcc\xc6\xb7" "                            " "\xb5\xa5\xbc\xdb" "  " "\xca\xfd\xc1\xbf" "  "
    "\xbd\xf0\xb6\xee";

// 商品 数量, for kitchen tickets without prices: the quantity takes the last
// six columns.
inline constexpr char kQuantityHeader58[] =
    "\xc9\xcc\xc6\xb7" "                        " "\xca\xfd\xc1\xbf";
inline constexpr char kQuantityHeader80[] =
    "\xc9\xcc\xc6\xb7" "                                        " "\xca\xfd\xc1\xbf";

}  // namespace posprinter
