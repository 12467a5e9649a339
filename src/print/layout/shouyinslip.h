#pragma once
// A slip of the shop's own (a test page, the day's figures) on the receipt
// printer the settings name, through the same transports as the orders'
// receipts, with what became of it in the cashier's words.
#include <functional>
#include <string>

#include "print/settings/shouyinsetting.h"

class CPosPrinter;

// What the cashier reads after a slip: handed to the printer, or why not.
inline constexpr const char kSlipSent[] = "已发送";

// `write` lays the slip out on the open printer `where` says; `place` names
// where the printer is ("设备：…", "地址：…", "打印队列：…"). `what` names the slip
// in the log, `label` to the cashier ("测试页").
std::string PrintShouyinSlip(const ShouyinPrinterSetting& where, const std::string& what, const std::string& label,
                             const std::function<void(CPosPrinter& printer, const std::string& place)>& write);

// The networking library's error texts, in the cashier's words where they are common.
std::string ConnectFailure(const std::string& error);
