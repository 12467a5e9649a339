#include "api/orderstatus.h"

namespace {

const char* const kStatuses[] = {"未处理", "已确认", "配送中", "交易成功", "交易失败", "已取消", "退款中"};

}  // namespace

std::string OrderStatusOfList(int type) {
    if (type < 1 || type > 7) return {};
    return kStatuses[type - 1];
}

int OrderListOfStatus(const std::string& status) {
    for (int type = 1; type <= 7; ++type) {
        if (status == kStatuses[type - 1]) return type;
    }
    return 0;
}
