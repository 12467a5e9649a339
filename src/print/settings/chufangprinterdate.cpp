/*
 * Collects the taken dates in a set and steps forward from now: with 100 and 101 taken, now 100
 * gives 102.
 */
#include "print/settings/chufangprinterdate.h"

#include <set>

std::string NewChufangPrinterDate(long long now, const std::vector<ChufangPrinter>& printers) {
    std::set<std::string> taken;
    for (const ChufangPrinter& printer : printers) taken.insert(printer.date);
    long long date = now;
    while (taken.count(std::to_string(date)) != 0) ++date;
    return std::to_string(date);
}
