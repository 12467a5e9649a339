#pragma once
#include <ctime>
#include <string>

#include "print/journal/daysummary.h"
#include "print/settings/shouyinsetting.h"

class CPosPrinter;

// The day's figures on an open receipt printer, laid out for the paper
// `guige` ("58" or else 80 mm), then a cut. `printed_at` heads it.
void WriteDaySummary(CPosPrinter& printer, const DaySummary& summary, const std::string& guige,
                     std::time_t printed_at);

// The day's figures on the receipt printer `where` names; what became of it
// in the cashier's words ("已发送" when handed to the printer).
std::string PrintDaySummary(const DaySummary& summary, const ShouyinPrinterSetting& where, const std::string& guige);
