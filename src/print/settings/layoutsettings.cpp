#include "print/settings/layoutsettings.h"

#include <cstdlib>

#include "base/params.h"

LayoutSettings ReadLayoutSettings() {
    LayoutSettings layout;
    layout.receipt_guige = GetParam("setting_printer_guige");
    // The leading integer, clamped: "2份" is two copies, "x" none.
    layout.receipt_copies = std::strtol(GetParam("setting_printer_lianshu").c_str(), nullptr, 10);
    // Only an explicit "0" turns a kitchen option off: a store without it keeps it on.
    layout.kitchen_prices = GetParam("setting_chufang_show_price") != "0";
    layout.kitchen_big_text = GetParam("setting_chufang_big_text") != "0";
    return layout;
}
