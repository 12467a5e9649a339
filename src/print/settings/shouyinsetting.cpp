#include "print/settings/shouyinsetting.h"

#include "base/params.h"

ShouyinPrinterSetting GetShouyinPrinterSetting() {
    ShouyinPrinterSetting setting;
    const std::string kind = GetParam(kShouyinKindKey);
    // A store from before the choice existed, or an unknown value, keeps the USB printer.
    if (kind == kShouyinKindNetwork) {
        setting.kind = ShouyinPrinterSetting::Kind::kNetwork;
        setting.address = GetParam(kShouyinAddressKey);
    } else if (kind == kShouyinKindQueue) {
        setting.kind = ShouyinPrinterSetting::Kind::kQueue;
        setting.queue = GetParam(kShouyinQueueKey);
    }
    return setting;
}
