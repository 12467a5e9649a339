#pragma once
#include <string>

// Where the receipt printer is, as the settings say: the USB printer found by
// its device name (also when nothing is stored), a network printer at an
// address written like a kitchen printer's, or a queue of the print system.
inline constexpr const char kShouyinKindKey[] = "setting_printer_kind";
inline constexpr const char kShouyinAddressKey[] = "setting_printer_address";
inline constexpr const char kShouyinQueueKey[] = "setting_printer_queue";
inline constexpr const char kShouyinKindUsb[] = "usb";
inline constexpr const char kShouyinKindNetwork[] = "net";
inline constexpr const char kShouyinKindQueue[] = "cups";

struct ShouyinPrinterSetting {
    enum class Kind { kUsb, kNetwork, kQueue };
    Kind kind = Kind::kUsb;
    std::string address;  // kNetwork
    std::string queue;    // kQueue
};

ShouyinPrinterSetting GetShouyinPrinterSetting();
