/*
 * Maps an order state to its list path and its status text, and looks up an order's text members
 * by key. Neither switch has a default label, so compilers can warn about a missed state; a value
 * outside the enum gives an empty string.
 */
#include "vendorsim/order.h"

namespace vendorsim {

std::string ListPath(OrderState state) {
    switch (state) {
    case OrderState::kOpen: return "/waimaiorder/getopenlist";
    case OrderState::kConfirmed: return "/waimaiorder/getconfirmedlist";
    case OrderState::kDelivery: return "/waimaiorder/getdeliverylist";
    case OrderState::kSucceeded: return "/waimaiorder/getsucceededlist";
    case OrderState::kFailed: return "/waimaiorder/getfailedlist";
    case OrderState::kCancelled: return "/waimaiorder/getcancelledlist";
    case OrderState::kRefund: return "/waimaiorder/getrefundlist";
    }
    return {};
}

std::string StatusText(OrderState state) {
    switch (state) {
    case OrderState::kOpen: return "未处理";
    case OrderState::kConfirmed: return "已确认";
    case OrderState::kDelivery: return "配送中";
    case OrderState::kSucceeded: return "交易成功";
    case OrderState::kFailed: return "交易失败";
    case OrderState::kCancelled: return "已取消";
    case OrderState::kRefund: return "退款中";
    }
    return {};
}

std::string Order::Text(const std::string& key) const {
    // find() adds no entry; callers cannot tell a missing key from an empty value.
    auto it = text.find(key);
    return it == text.end() ? std::string() : it->second;
}

}  // namespace vendorsim
